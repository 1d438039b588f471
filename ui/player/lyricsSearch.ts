// One lyrics search against LRCLIB: the request, the candidate filter with
// its second try on the stripped title, and the choice of a record.
import { LRCLIB_SEARCH_URL } from '../catalog/endpoints';
import { matchingRecords, orderCandidates, readLyricsRecord, stripTitleSuffixes, type LyricsQuery, type LyricsRecord } from './lyricsMatch';

export const LYRICS_SEARCHING = 'Songtext wird gesucht …';
export const LYRICS_NOT_FOUND = 'Kein passender Songtext gefunden.';
export const LYRICS_UNREACHABLE = 'Songtexte sind gerade nicht erreichbar.';

/** Fetches one LRCLIB search answer as parsed JSON; rejects on any failure, including a status other than success. */
export type LyricsFetch = (url: string, signal: AbortSignal) => Promise<unknown>;

export function lrclibSearchUrl(title: string, artist: string, base = LRCLIB_SEARCH_URL): string {
  const params = new URLSearchParams({ track_name: title });
  if (artist !== '') params.set('artist_name', artist);
  return `${base}?${params.toString()}`;
}

/** The webview's Fetch, without cookies or other credentials and with no headers of our own. */
export const fetchLyricsAnswer: LyricsFetch = async (url, signal) => {
  const response = await fetch(url, { signal, credentials: 'omit' });
  if (!response.ok) throw new Error(`LRCLIB answered ${response.status}`);
  return response.json();
};

async function candidatesFor(title: string, artist: string, fetchAnswer: LyricsFetch, signal: AbortSignal): Promise<LyricsRecord[]> {
  const answer = await fetchAnswer(lrclibSearchUrl(title, artist), signal);
  if (!Array.isArray(answer)) throw new Error('LRCLIB answered with something other than a list');
  const records = answer.map(readLyricsRecord).filter((record): record is LyricsRecord => record !== null);
  return matchingRecords(records, title, artist);
}

/**
 * The best record for the query, or null when none fits. Rejects when the
 * service cannot be reached or answers badly, and with the signal's reason
 * once cancelled.
 */
export async function searchLyrics(
  query: LyricsQuery,
  roundedDurationSeconds: number,
  fetchAnswer: LyricsFetch,
  signal: AbortSignal,
): Promise<LyricsRecord | null> {
  let candidates = await candidatesFor(query.title, query.artist, fetchAnswer, signal);
  if (candidates.length === 0) {
    const stripped = stripTitleSuffixes(query.title);
    if (stripped !== '' && stripped !== query.title) candidates = await candidatesFor(stripped, query.artist, fetchAnswer, signal);
  }
  signal.throwIfAborted();
  return orderCandidates(candidates, roundedDurationSeconds)[0] ?? null;
}
