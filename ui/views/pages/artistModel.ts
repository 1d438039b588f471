// What the artist profile lists and shows: the tracks of every source merged
// by id, and the picture to show.
import type { ArtistHit } from '../../catalog/artistHits';
import type { ArtistPage } from '../../catalog/artistPage';
import type { Track } from '../../state/track';
import { artistNamesOf, normalizeArtistName } from '../artistNames';

export const ARTIST_SHOWN_TRACKS = 12;

export function isArtistTrack(track: Track, name: string): boolean {
  const wanted = normalizeArtistName(name);
  return artistNamesOf(track).some((artist) => normalizeArtistName(artist) === wanted);
}

/** Merges by id: a track stands where its id first occurs and carries the record of its last occurrence. */
export function mergeById(tracks: readonly Track[]): Track[] {
  const last = new Map<string, Track>();
  for (const track of tracks) last.set(track.id, track);
  return [...last.values()];
}

/** The profile's tracks, then the seed, the imported and the fallback tracks of that artist. */
export function artistTracks(
  name: string,
  profile: ArtistPage | null,
  seed: readonly Track[],
  offline: readonly Track[],
  fallback: readonly Track[],
): Track[] {
  const matching = [...seed, ...offline, ...fallback].filter((track) => isArtistTrack(track, name));
  return mergeById([...(profile?.tracks ?? []), ...matching]);
}

/** The profile's image, else the hit's, else the first track's cover; none once that address has failed to load. */
export function artistPicture(
  profile: ArtistPage | null,
  hit: ArtistHit | undefined,
  tracks: readonly Track[],
  failedImage: string | undefined,
): string | undefined {
  const picture = profile?.image || hit?.image || tracks[0]?.thumb || undefined;
  return picture === failedImage ? undefined : picture;
}
