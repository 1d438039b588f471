// Turning a track into an LRCLIB query and judging LRCLIB's records: the
// title cleaning, the candidate filter and their order. Pure text rules.
import type { Track } from '../state/track';

/** The artist text of an imported file that has no artist tag. */
export const LOCAL_FILE_ARTIST = 'Lokale Datei';

/** Words that mark a recording's version rather than the song's name. */
export const VERSION_WORDS =
  /\b(?:live(?:aufnahme)?|acoustic|akustik|unplugged|stripped|demo|remaster(?:ed)?|remix|edit|version|session|cover|karaoke|concert|instrumental|sped[ -]up|slowed|lyrics?|visuali[sz]er|official(?: music)? (?:video|audio))\b/i;

const INNERMOST_BRACKET_GROUP = /\s*(?:\([^()]*\)|\[[^[\]]*\])/g;
const SEPARATOR = /\s+[-–—|]\s+/g;
const TRAILING_VERSION_PHRASE = /\s+(?:live|acoustic|akustik|unplugged|demo|instrumental)[ -]+(?:version|aufnahme)\s*$/i;
/** Title and artist halves are split at dashes only; "|" stays part of the title. */
const ARTIST_TITLE_DASH = /\s+[-–—]\s+/;
const TOPIC_SUFFIX = /\s+-\s+topic$/i;
const VEVO_SUFFIX = /vevo$/i;

/** Lower case, compatibility decomposition, then letters and numbers only. */
export function normalizeForMatch(text: string): string {
  return text.toLowerCase().normalize('NFKD').replace(/[^\p{L}\p{N}]/gu, '');
}

function hasVersionWord(text: string): boolean {
  return VERSION_WORDS.test(text);
}

/** Strips version marks: bracket groups and a last separated tail that name a version, and a trailing "Live Version". */
export function cleanTitle(title: string): string {
  let text = title.replace(INNERMOST_BRACKET_GROUP, (group) => (hasVersionWord(group) ? '' : group));
  let lastSeparator: RegExpExecArray | null = null;
  for (const match of text.matchAll(SEPARATOR)) lastSeparator = match;
  if (lastSeparator) {
    const tail = text.slice(lastSeparator.index + lastSeparator[0].length);
    if (hasVersionWord(tail)) text = text.slice(0, lastSeparator.index);
  }
  return text.replace(TRAILING_VERSION_PHRASE, '').trim();
}

const isSpace = (char: string | undefined) => char !== undefined && /\s/.test(char);
const isStrongSeparator = (char: string) => char === '–' || char === '—' || char === '|';
const CLOSING: Record<string, string> = { '(': ')', '[': ']' };

/**
 * Cuts the title where the rest is nothing but bracket groups and separated
 * tails, as the pattern
 * (?:\s*(?:\([^()]*\)|\[[^\[\]]*\])|\s+[-–—|]\s+[^–—|]+)+$ would, but in
 * linear time: that pattern backtracks exponentially on titles with many
 * dashes that end in a dash of another kind.
 */
export function stripTitleSuffixes(title: string): string {
  const n = title.length;
  // nearestSuffixStart[i]: the smallest j ≥ i from which the rest is made of pieces (n when only the empty rest).
  const nearestSuffixStart = new Array<number>(n + 2).fill(n);
  // firstStrongSeparator[i]: the first index ≥ i holding "–", "—" or "|" (n when none).
  const firstStrongSeparator = new Array<number>(n + 1).fill(n);
  for (let i = n - 1; i >= 0; i -= 1) firstStrongSeparator[i] = isStrongSeparator(title[i]) ? i : firstStrongSeparator[i + 1];

  let earliest = n;
  for (let i = n - 1; i >= 0; i -= 1) {
    const bracketEnd = bracketPieceEnd(title, i);
    const ok =
      (bracketEnd !== null && nearestSuffixStart[bracketEnd] === bracketEnd) ||
      separatedPieceFits(title, i, nearestSuffixStart, firstStrongSeparator);
    nearestSuffixStart[i] = ok ? i : nearestSuffixStart[i + 1];
    if (ok) earliest = i;
  }
  return title.slice(0, earliest).trim();
}

/** End (exclusive) of "\s*(...)" or "\s*[...]" starting at i, or null. */
function bracketPieceEnd(title: string, i: number): number | null {
  let k = i;
  while (isSpace(title[k])) k += 1;
  const open = title[k];
  const close = open === undefined ? undefined : CLOSING[open];
  if (!close) return null;
  for (let j = k + 1; j < title.length; j += 1) {
    if (title[j] === close) return j + 1;
    if (title[j] === open) return null;
  }
  return null;
}

/** Whether "\s+[-–—|]\s+[^–—|]+" starting at i can end where the pieces go on. */
function separatedPieceFits(title: string, i: number, nearestSuffixStart: number[], firstStrongSeparator: number[]): boolean {
  if (!isSpace(title[i])) return false;
  let k = i;
  while (isSpace(title[k])) k += 1;
  if (!'-–—|'.includes(title[k] ?? 'x')) return false;
  if (!isSpace(title[k + 1])) return false;
  const textStart = k + 2;
  if (textStart >= title.length) return false;
  const textLimit = firstStrongSeparator[textStart];
  // The text takes at least one character and may end anywhere before the next strong separator.
  return nearestSuffixStart[textStart + 1] <= textLimit;
}

export interface LyricsQuery {
  title: string;
  artist: string;
}

/** The title and artist to ask LRCLIB for, from what the track carries. */
export function lyricsQueryOf(track: Pick<Track, 'title' | 'artist' | 'source'>): LyricsQuery {
  const rawTitle = track.title ?? '';
  let artist = track.artist === LOCAL_FILE_ARTIST ? '' : (track.artist ?? '');
  artist = TOPIC_SUFFIX.test(artist) ? artist.replace(TOPIC_SUFFIX, '') : artist.replace(VEVO_SUFFIX, '');
  artist = artist.trim();
  const parts = cleanTitle(rawTitle).split(ARTIST_TITLE_DASH);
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
