// The search page's entries in the session store: they last for one run of
// the program, so leaving the page (for an artist profile) and coming back
// shows the last results again. Only the search page writes them.
import type { Track } from '../../state/track';
import {
  ARTIST_RESULTS_SESSION_KEY,
  LAST_QUERY_SESSION_KEY,
  SEARCH_RESULTS_SESSION_KEY,
} from '../../state/storageKeys';
import type { ArtistHit } from '../../catalog/artistHits';

export interface StoredSearch {
  lastQuery: string;
  results: Track[];
  artistHits: ArtistHit[];
}

function readList<T>(storage: Storage | undefined, key: string): T[] {
  try {
    const text = storage?.getItem(key);
    if (!text) return [];
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? (value as T[]) : [];
  } catch {
    return [];
  }
}

function tryWrite(storage: Storage | undefined, key: string, text: string): void {
  try {
    storage?.setItem(key, text);
  } catch {
    // A full or disabled store only costs the results after leaving the page.
  }
}

/** Entries that are not records carrying the text member cannot be shown and are skipped. */
function isRecordWithText(value: unknown, member: string): boolean {
  return typeof value === 'object' && value !== null && typeof (value as Record<string, unknown>)[member] === 'string';
}

export function readStoredSearch(storage: Storage | undefined): StoredSearch {
  let lastQuery = '';
  try {
    lastQuery = storage?.getItem(LAST_QUERY_SESSION_KEY) ?? '';
  } catch {
    lastQuery = '';
  }
  return {
    lastQuery,
    // Tracks of a source the program no longer plays are not offered again.
    results: readList<Track>(storage, SEARCH_RESULTS_SESSION_KEY).filter(
      (track) => isRecordWithText(track, 'id') && track.source !== 'audius',
    ),
    artistHits: readList<ArtistHit>(storage, ARTIST_RESULTS_SESSION_KEY).filter((hit) => isRecordWithText(hit, 'name')),
  };
}

export function storeSearchResults(storage: Storage | undefined, text: string, results: readonly Track[]): void {
  tryWrite(storage, LAST_QUERY_SESSION_KEY, text);
  tryWrite(storage, SEARCH_RESULTS_SESSION_KEY, JSON.stringify(results));
}

export function storeArtistHits(storage: Storage | undefined, hits: readonly ArtistHit[]): void {
  tryWrite(storage, ARTIST_RESULTS_SESSION_KEY, JSON.stringify(hits));
}

export function clearStoredSearch(storage: Storage | undefined): void {
  for (const key of [LAST_QUERY_SESSION_KEY, SEARCH_RESULTS_SESSION_KEY, ARTIST_RESULTS_SESSION_KEY]) {
    try {
      storage?.removeItem(key);
    } catch {
      // Nothing to clear in a store that cannot be reached.
    }
  }
}
