import { widestUrl } from './readMusicElements';
import type { MusicShelf } from './readMusicSearchAnswer';

// Artists found by the artist search, and the key under which names of one
// artist meet ("X", "X - Topic" and "XVEVO" are one artist).

/** Also the JSON form the search view keeps in its session entry. */
export interface ArtistHit {
  /** "UC" and 22 letters, digits, "_" or "-". */
  id: string;
  name: string;
  /** Widest thumbnail; absent when the entry has none. */
  image?: string;
}

const ARTIST_CHANNEL_ID = /^UC[A-Za-z0-9_-]{22}$/;

/** One hit per id, at the place the id first occurred, with the name and image of its last occurrence. */
export function artistHitsFromShelves(shelves: MusicShelf[]): ArtistHit[] {
  const hits: ArtistHit[] = [];
  const placeOfId = new Map<string, number>();
  for (const shelf of shelves) {
    for (const entry of shelf.entries) {
      if (entry.kind !== 'artist' || !entry.id || !ARTIST_CHANNEL_ID.test(entry.id) || !entry.name) continue;
      const hit: ArtistHit = { id: entry.id, name: entry.name };
      const image = widestUrl(entry.thumbnails);
      if (image !== undefined) hit.image = image;
      const place = placeOfId.get(hit.id);
      if (place === undefined) {
        placeOfId.set(hit.id, hits.length);
        hits.push(hit);
      } else {
        hits[place] = hit;
      }
    }
  }
  return hits;
}

const TOPIC_SUFFIX = /\s*-\s*topic$/u;
const VEVO_SUFFIX = /vevo$/u;

export function artistMatchKey(text: string): string {
  const lowered = text.normalize('NFKC').trim().toLowerCase();
  const withoutSuffix = TOPIC_SUFFIX.test(lowered) ? lowered.replace(TOPIC_SUFFIX, '') : lowered.replace(VEVO_SUFFIX, '');
  return withoutSuffix.trim();
}
