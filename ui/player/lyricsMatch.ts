// Turning a track into an LRCLIB query and judging LRCLIB's records: the
// title cleaning, the candidate filter and their order. Pure text rules.
import type { Track } from '../state/track';
import { innermostGroupEnds, isWhiteSpace, nextNonSpaceTable, nextOfTable, separatorSpans, splitAtSeparators } from './titleScan';

/** The artist text of an imported file that has no artist tag. */
export const LOCAL_FILE_ARTIST = 'Lokale Datei';

/** Words that mark a recording's version rather than the song's name. */
export const VERSION_WORDS =
  /\b(?:live(?:aufnahme)?|acoustic|akustik|unplugged|stripped|demo|remaster(?:ed)?|remix|edit|version|session|cover|karaoke|concert|instrumental|sped[ -]up|slowed|lyrics?|visuali[sz]er|official(?: music)? (?:video|audio))\b/i;

/** Separators between a title and a tail: white space, a dash or bar, white space. */
const TAIL_SEPARATORS = '-–—|';
/** Title and artist halves are split at dashes only; "|" stays part of the title. */
const ARTIST_TITLE_DASHES = '-–—';
/** Separators whose tail may itself hold none of them when titles are stripped. */
const STRONG_SEPARATORS = '–—|';
const VEVO_SUFFIX = /vevo$/i;
const TOPIC_WORD = /^topic$/i;
/** Whole words compared in any case, each with its length, for reading a title from its end. */
const anyCaseWords = (words: string[]) => words.map((word) => ({ pattern: new RegExp(`^${word}$`, 'i'), length: word.length }));
const TRAILING_VERSION_WORDS = anyCaseWords(['version', 'aufnahme']);
const TRAILING_VERSION_LEADS = anyCaseWords(['live', 'acoustic', 'akustik', 'unplugged', 'demo', 'instrumental']);

/** Lower case, compatibility decomposition, then letters and numbers only. */
export function normalizeForMatch(text: string): string {
  return text.toLowerCase().normalize('NFKD').replace(/[^\p{L}\p{N}]/gu, '');
}

function hasVersionWord(text: string): boolean {
  return VERSION_WORDS.test(text);
}

/**
 * Strips version marks: bracket groups and a last separated tail that name a
 * version, and a trailing "Live Version". Every step is a single scan (see
 * titleScan.ts), so hostile titles cost linear time.
 */
export function cleanTitle(title: string): string {
  let text = withoutVersionGroups(title);
  const lastSeparator = separatorSpans(text, TAIL_SEPARATORS).at(-1);
  if (lastSeparator && hasVersionWord(text.slice(lastSeparator.end))) text = text.slice(0, lastSeparator.start);
  return withoutTrailingVersionPhrase(text).trim();
}

/**
 * Removes every innermost round or square group that holds a version word,
 * with the white space before it: what replacing
 * /\s*(?:\([^()]*\)|\[[^[\]]*\])/g by itself or nothing gives.
 */
function withoutVersionGroups(title: string): string {
  const nextNonSpace = nextNonSpaceTable(title);
  const groupEnds = innermostGroupEnds(title);
  const pieces: string[] = [];
  let i = 0;
  while (i < title.length) {
    const k = nextNonSpace[i];
    if (k < title.length && groupEnds[k] >= 0) {
      const end = groupEnds[k] + 1;
      const group = title.slice(i, end);
      if (!hasVersionWord(group)) pieces.push(group);
      i = end;
    } else {
      // No start from i up to k can match, since each one reaches the same k.
      const stop = Math.min(k + 1, title.length);
      pieces.push(title.slice(i, stop));
      i = stop;
    }
  }
  return pieces.join('');
}

/**
 * Removes a trailing "<white space>live|acoustic|akustik|unplugged|demo|instrumental
 * [ -]+ version|aufnahme <white space>" (any case), read from the end backwards:
 * each piece is a maximal run, so there is only one way to read it.
 */
function withoutTrailingVersionPhrase(text: string): string {
  let end = text.length;
  while (end > 0 && isWhiteSpace(text[end - 1])) end -= 1;
  const last = TRAILING_VERSION_WORDS.find(({ pattern, length }) => end >= length && pattern.test(text.slice(end - length, end)));
  if (!last) return text;
  const joinEnd = end - last.length;
  let joinStart = joinEnd;
  while (joinStart > 0 && (text[joinStart - 1] === ' ' || text[joinStart - 1] === '-')) joinStart -= 1;
  if (joinStart === joinEnd) return text;
  const lead = TRAILING_VERSION_LEADS.find(
    ({ pattern, length }) => joinStart - length >= 1 && pattern.test(text.slice(joinStart - length, joinStart)),
  );
  if (!lead || !isWhiteSpace(text[joinStart - lead.length - 1])) return text;
  let start = joinStart - lead.length - 1;
  while (start > 0 && isWhiteSpace(text[start - 1])) start -= 1;
  return text.slice(0, start);
}

/**
 * Cuts the title where the rest is nothing but bracket groups and separated
 * tails, as the pattern
 * (?:\s*(?:\([^()]*\)|\[[^\[\]]*\])|\s+[-–—|]\s+[^–—|]+)+$ would, in
 * linear time: one pass from the right decides for every position whether
 * the rest from there is made of such pieces, each step in constant time
 * through the precomputed tables.
 */
export function stripTitleSuffixes(title: string): string {
  const n = title.length;
  const nextNonSpace = nextNonSpaceTable(title);
  const groupEnds = innermostGroupEnds(title);
  const nextStrong = nextOfTable(title, STRONG_SEPARATORS);
  // nearestSuffixStart[i]: the smallest j ≥ i from which the rest is made of pieces (n stands for the empty rest).
  const nearestSuffixStart = new Int32Array(n + 2).fill(n);
  let earliest = n;
  for (let i = n - 1; i >= 0; i -= 1) {
    const k = nextNonSpace[i];
    const bracketEnd = k < n && groupEnds[k] >= 0 ? groupEnds[k] + 1 : -1;
    const bracketFits = bracketEnd >= 0 && nearestSuffixStart[bracketEnd] === bracketEnd;
    const fits = bracketFits || separatedPieceFits(title, i, k, nearestSuffixStart, nextStrong);
    nearestSuffixStart[i] = fits ? i : nearestSuffixStart[i + 1];
    if (fits) earliest = i;
  }
  return title.slice(0, earliest).trim();
}

/**
 * Whether "\s+[-–—|]\s+[^–—|]+" starting at i (whose white space ends at k)
 * can end where the pieces go on. The text after the separator may start
 * with white space, so starting it right after the first one covers every case.
 */
function separatedPieceFits(title: string, i: number, k: number, nearestSuffixStart: Int32Array, nextStrong: Int32Array): boolean {
  if (k === i || !TAIL_SEPARATORS.includes(title[k] ?? 'x') || !isWhiteSpace(title[k + 1])) return false;
  const textStart = k + 2;
  if (textStart >= title.length) return false;
  // The text takes at least one character and may end anywhere before the next strong separator.
  return nearestSuffixStart[textStart + 1] <= nextStrong[textStart];
}

/** The artist without a trailing " - Topic" (any case, any white space around the dash), or null when it has none. */
function withoutTopicSuffix(artist: string): string | null {
  const wordStart = artist.length - 5;
  if (wordStart < 0 || !TOPIC_WORD.test(artist.slice(wordStart)) || !isWhiteSpace(artist[wordStart - 1])) return null;
  let dash = wordStart - 1;
  while (dash >= 0 && isWhiteSpace(artist[dash])) dash -= 1;
  if (artist[dash] !== '-' || !isWhiteSpace(artist[dash - 1])) return null;
  let start = dash - 1;
  while (start > 0 && isWhiteSpace(artist[start - 1])) start -= 1;
  return artist.slice(0, start);
}

export interface LyricsQuery {
  title: string;
  artist: string;
}

/** The title and artist to ask LRCLIB for, from what the track carries. */
export function lyricsQueryOf(track: Pick<Track, 'title' | 'artist' | 'source'>): LyricsQuery {
  const rawTitle = track.title ?? '';
  let artist = track.artist === LOCAL_FILE_ARTIST ? '' : (track.artist ?? '');
  artist = (withoutTopicSuffix(artist) ?? artist.replace(VEVO_SUFFIX, '')).trim();
  const parts = splitAtSeparators(cleanTitle(rawTitle), ARTIST_TITLE_DASHES);
  if (parts.length >= 2 && (!track.source || normalizeForMatch(parts[0]) === normalizeForMatch(artist))) {
    const first = parts.shift()!;
    if (first !== '') artist = first;
  }
  return { title: parts.join(' - '), artist };
}

/** The fields of an LRCLIB record that the panel uses, checked. */
export interface LyricsRecord {
  trackName: string;
  artistName: string;
  /** Seconds; NaN when the record gives none. */
  duration: number;
  syncedLyrics: string;
  plainLyrics: string;
}

/** A record as the service sent it, or null when it is not an object. */
export function readLyricsRecord(value: unknown): LyricsRecord | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  const text = (field: unknown) => (typeof field === 'string' ? field : '');
  return {
    trackName: text(record.trackName),
    artistName: text(record.artistName),
    duration: typeof record.duration === 'number' ? record.duration : Number.NaN,
    syncedLyrics: text(record.syncedLyrics),
    plainLyrics: text(record.plainLyrics),
  };
}

/** Records whose cleaned name is the title, whose artist overlaps the search artist, and that carry words. */
export function matchingRecords(records: readonly LyricsRecord[], title: string, artist: string): LyricsRecord[] {
  const wantedTitle = normalizeForMatch(title);
  const wantedArtist = normalizeForMatch(artist);
  return records.filter((record) => {
    if (normalizeForMatch(cleanTitle(record.trackName)) !== wantedTitle) return false;
    const recordArtist = normalizeForMatch(record.artistName);
    if (wantedArtist !== '' && !recordArtist.includes(wantedArtist) && !wantedArtist.includes(recordArtist)) return false;
    return record.syncedLyrics !== '' || record.plainLyrics !== '';
  });
}

/** More than this many seconds apart in length decides the order before timing does. */
export const DURATION_PREFERENCE_SECONDS = 3;

/** Closer in length first when that differs by more than 3 s, otherwise timed records first; stable. */
export function orderCandidates(records: readonly LyricsRecord[], roundedDurationSeconds: number): LyricsRecord[] {
  const p = roundedDurationSeconds;
  return [...records].sort((a, b) => {
    if (p !== 0) {
      const d = Math.abs(a.duration - p) - Math.abs(b.duration - p);
      if (Math.abs(d) > DURATION_PREFERENCE_SECONDS) return d;
    }
    return Number(b.syncedLyrics !== '') - Number(a.syncedLyrics !== '');
  });
}

/** The track's length as the query uses it: whole seconds, halves upwards; 0 while unknown. */
export function roundedDuration(durationSeconds: number): number {
  return Number.isFinite(durationSeconds) && durationSeconds > 0 ? Math.floor(durationSeconds + 0.5) : 0;
}
