// Stand-in for the artist profile until its full version lands: the name,
// the back button, and the tracks handed over as seed followed by the
// imported tracks of that artist.
import { IconChevronLeft } from '@tabler/icons-react';
import type { ArtistHit } from '../../catalog/artistHits';
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { artistNamesOf, normalizeArtistName } from '../artistNames';
import { TrackList } from '../library/TrackList';

function tracksOfArtist(name: string, seed: readonly Track[], offline: readonly Track[]): Track[] {
  const key = normalizeArtistName(name);
  const byId = new Map<string, Track>();
  for (const track of [...seed, ...offline]) {
    if (artistNamesOf(track).some((artist) => normalizeArtistName(artist) === key)) byId.set(track.id, track);
  }
  return [...byId.values()];
}

export interface ArtistViewProps {
  name: string;
  seed?: Track[];
  hit?: ArtistHit;
  lib: Library;
  back: () => void;
}

export function ArtistView({ name, seed = [], hit, lib, back }: ArtistViewProps) {
  const tracks = tracksOfArtist(name, seed, lib.offline);
  return (
    <div className="page artist-profile">
      <section className="artist-hero">
        {hit?.image && <img className="artist-hero-art" src={hit.image} alt="" />}
        <button type="button" className="pill artist-back" onClick={back}>
          <IconChevronLeft aria-hidden /> Zurück
        </button>
        <div className="artist-copy">
          <div className="rail-label">Künstlerprofil</div>
          <h1>{name}</h1>
        </div>
      </section>
      <section aria-labelledby="artist-tracks">
        <h2 id="artist-tracks">Titel</h2>
        <TrackList tracks={tracks} queue={tracks} lib={lib} />
      </section>
    </div>
  );
}
