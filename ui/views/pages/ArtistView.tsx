// The artist profile: picture, name and description, and every track of the
// artist the program can find (YouTube Music's artist page, the tracks handed
// over by the search, the imported files, and a search when the page has none).
import { useEffect, useState } from 'react';
import { IconChevronLeft, IconPlayerPlayFilled } from '@tabler/icons-react';
import type { ArtistHit } from '../../catalog/artistHits';
import type { ArtistPage } from '../../catalog/artistPage';
import { usePlayer } from '../../player/PlayerProvider';
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { TrackList } from '../library/TrackList';
import { startArtistLoad } from './artistLoader';
import { ARTIST_SHOWN_TRACKS, artistPicture, artistTracks } from './artistModel';
import { livePageCatalog, type PageCatalog } from './pageCatalog';

export interface ArtistViewProps {
  name: string;
  seed?: Track[];
  hit?: ArtistHit;
  lib: Library;
  back: () => void;
  catalog?: PageCatalog;
}

const NO_TRACKS: Track[] = [];

export function ArtistView({ name, seed = NO_TRACKS, hit, lib, back, catalog = livePageCatalog }: ArtistViewProps) {
  const { playList } = usePlayer();
  const [profile, setProfile] = useState<ArtistPage | null>(null);
  const [fallback, setFallback] = useState<Track[]>([]);
  const [status, setStatus] = useState('');
  const [showAll, setShowAll] = useState(false);
  const [failedImage, setFailedImage] = useState<string | undefined>();

  useEffect(() => startArtistLoad(catalog, name, hit, { setStatus, setProfile, setFallback }), [catalog, name, hit]);

  const tracks = artistTracks(name, profile, seed, lib.offline, fallback);
  const shown = showAll ? tracks : tracks.slice(0, ARTIST_SHOWN_TRACKS);
  const picture = artistPicture(profile, hit, tracks, failedImage);
  const description = profile?.description;

  return (
    <div className="page artist-profile">
      <section className="artist-hero">
        {picture && <img className="artist-hero-art" src={picture} alt="" onError={() => setFailedImage(picture)} />}
        <button type="button" className="pill artist-back" onClick={back}>
          <IconChevronLeft aria-hidden /> Zurück
        </button>
        <div className="artist-copy">
          <div className="artist-label">Künstlerprofil</div>
          <h1>{name}</h1>
          {description && <p className="artist-intro">{description}</p>}
        </div>
      </section>
      <section className="artist-tracks" aria-labelledby="artist-tracks">
        <div className="artist-track-heading">
          <div>
            <h2 id="artist-tracks">Titel</h2>
            <span className="muted">{tracks.length} verfügbar</span>
          </div>
          {tracks.length > 0 && (
            <button type="button" className="play-big" onClick={() => playList(tracks, 0)}>
              <IconPlayerPlayFilled aria-hidden /> Abspielen
            </button>
          )}
        </div>
        {status !== '' && (
          <p className="status" role="status">
            {status}
          </p>
        )}
        {status === '' && tracks.length === 0 && <p className="muted">Für dieses Profil sind gerade keine Titel verfügbar.</p>}
        <TrackList tracks={shown} queue={tracks} lib={lib} />
        {tracks.length > ARTIST_SHOWN_TRACKS && (
          <button type="button" className="pill artist-more" aria-expanded={showAll} onClick={() => setShowAll((on) => !on)}>
            {showAll ? 'Weniger anzeigen' : `Alle ${tracks.length} Titel anzeigen`}
          </button>
        )}
      </section>
      {description && (
        <details className="artist-about">
          <summary>Über {name}</summary>
          <p>{description}</p>
        </details>
      )}
    </div>
  );
}
