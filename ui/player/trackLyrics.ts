// Lyrics that do not come from a search: a file's own, and what an earlier
// search found and the offline database kept; and the timing nudge. Pure rules.
import { parseLrc } from './lrc';
import { readLyricsRecord, type LyricsRecord } from './lyricsMatch';

/** One press of the nudge moves the synced lines this many seconds. */
export const LYRICS_NUDGE_STEP_SECONDS = 0.5;
/** The nudge stays within this many seconds either way. */
export const LYRICS_NUDGE_LIMIT_SECONDS = 60;

/** A file's own lyrics as a record: timed when it has time tags, plain text otherwise. */
export function recordFromFileLyrics(text: string, title: string): LyricsRecord {
  const timed = parseLrc(text).length > 0;
  return { trackName: title, artistName: '', duration: Number.NaN, syncedLyrics: timed ? text : '', plainLyrics: timed ? '' : text };
}

/** A kept record, checked as an answer of the service is: null when it is not one or holds no words. */
export function readSavedRecord(value: unknown): LyricsRecord | null {
  const record = readLyricsRecord(value);
  return record && (record.syncedLyrics !== '' || record.plainLyrics !== '') ? record : null;
}

/** A kept nudge; anything but a finite number within the limit counts as none. */
export function readSavedOffset(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && Math.abs(value) <= LYRICS_NUDGE_LIMIT_SECONDS ? value : 0;
}

/** The nudge after one press; `step` +1 shows the lines later, -1 sooner. Whole half seconds, so no rounding drift. */
export function nudgedOffset(offsetSeconds: number, step: 1 | -1): number {
  const next = Math.round((offsetSeconds + step * LYRICS_NUDGE_STEP_SECONDS) / LYRICS_NUDGE_STEP_SECONDS) * LYRICS_NUDGE_STEP_SECONDS;
  return Math.max(-LYRICS_NUDGE_LIMIT_SECONDS, Math.min(LYRICS_NUDGE_LIMIT_SECONDS, next)) || 0;
}

/** "Versatz +0,5 s", "Versatz −1,0 s", "Versatz 0,0 s": German decimal comma, a true minus sign. */
export function formatLyricsOffset(offsetSeconds: number): string {
  const sign = offsetSeconds > 0 ? '+' : offsetSeconds < 0 ? '−' : '';
  return `Versatz ${sign}${Math.abs(offsetSeconds).toFixed(1).replace('.', ',')} s`;
}
