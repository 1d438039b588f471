// Artist-name matching shared by the search, home, artist and library pages.
import type { Track } from '../state/track';

/** Placeholder artists that name no real artist: untagged files and pasted links. */
const NON_ARTIST_NAMES = new Set(['Lokale Datei', 'YouTube']);

/** The track's artist names: its `artists` list when it has one, else its artist line. */
export function artistNamesOf(track: Pick<Track, 'artist' | 'artists'>): string[] {
  const names = track.artists && track.artists.length > 0 ? track.artists : [track.artist];
  return names.map((name) => (name ?? '').trim()).filter((name) => name !== '' && !NON_ARTIST_NAMES.has(name));
}

const TOPIC_SUFFIX = /\s*-\s*topic$/i;
const VEVO_SUFFIX = /vevo$/i;

/** The comparison form of an artist name: "Name - Topic" and "NameVEVO" match "Name". */
export function normalizeArtistName(name: string): string {
  const lower = name.toLocaleLowerCase();
  const stripped = TOPIC_SUFFIX.test(lower) ? lower.replace(TOPIC_SUFFIX, '') : lower.replace(VEVO_SUFFIX, '');
  return stripped.trim();
}

export interface ArtistGroup {
  /** The normalized name all tracks of the group share. */
  key: string;
  /** The name as it was first met. */
  name: string;
  tracks: Track[];
}

/**
 * Groups tracks under each of their artist names, in the order the names are
 * first met; groups whose key contains the normalized query move to the front,
 * keeping their order otherwise.
 */
export function groupTracksByArtist(tracks: readonly Track[], query: string): ArtistGroup[] {
  const groups = new Map<string, ArtistGroup>();
  for (const track of tracks) {
    for (const name of artistNamesOf(track)) {
      const key = normalizeArtistName(name);
      const group = groups.get(key);
      if (group) group.tracks.push(track);
      else groups.set(key, { key, name, tracks: [track] });
    }
  }
  const wanted = normalizeArtistName(query);
  const all = [...groups.values()];
  const matching = all.filter((group) => group.key.includes(wanted));
  const others = all.filter((group) => !group.key.includes(wanted));
  return [...matching, ...others];
}
