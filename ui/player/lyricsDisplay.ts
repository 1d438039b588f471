// What the lyrics panel shows for a chosen record: timed lines unless their
// timing cannot belong to this recording, else the plain words.
import { normalizeForMatch, type LyricsRecord } from './lyricsMatch';
import { parseLrc, type TimedLine } from './lrc';

/** A record of another name more than this many seconds off in length has timing for another recording. */
export const TIMING_MISMATCH_SECONDS = 8;

export const LYRICS_TIMING_MISMATCH = 'Für diese Aufnahme sind keine passenden Zeitmarken verfügbar.';

export interface LyricsDisplay {
  /** Shown with the active line marked; empty when the timing is not shown. */
  timedLines: TimedLine[];
  mismatch: boolean;
  plainText: string;
}

export const NO_LYRICS: LyricsDisplay = { timedLines: [], mismatch: false, plainText: '' };

export function timingMismatch(record: LyricsRecord, rawTitle: string, roundedDurationSeconds: number): boolean {
  return (
    normalizeForMatch(record.trackName) !== normalizeForMatch(rawTitle) &&
    roundedDurationSeconds > 0 &&
    Math.abs(record.duration - roundedDurationSeconds) > TIMING_MISMATCH_SECONDS
  );
}

/** Parses the record's timing once; the active line is looked up apart, on every position update. */
export function lyricsDisplayOf(record: LyricsRecord | null, rawTitle: string, roundedDurationSeconds: number): LyricsDisplay {
  if (!record) return NO_LYRICS;
  const parsed = record.syncedLyrics !== '' ? parseLrc(record.syncedLyrics) : [];
  const mismatch = timingMismatch(record, rawTitle, roundedDurationSeconds);
  const plainText =
    record.plainLyrics !== ''
      ? record.plainLyrics
      : parsed
          .map((line) => line.words)
          .filter((words) => words !== '')
          .join('\n');
  return { timedLines: mismatch ? [] : parsed, mismatch, plainText };
}
