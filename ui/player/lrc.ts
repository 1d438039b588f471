// Time-stamped lyrics (LRC): parsing, and finding the line being sung.

export interface TimedLine {
  /** Seconds from the start of the recording, offset applied. */
  timeSeconds: number;
  /** May be empty (an instrumental gap). */
  words: string;
}

const OFFSET_TAG = /\[offset:([+-]?\d+)\]/i;
const TIME_TAG = /\[(\d+):(\d+(?:\.\d+)?)\]/g;
/** Line feeds, carriage return and line feed pairs, and lone carriage returns of older files. */
const LINE_END = /\r\n|\r|\n/;

/** Every time tag of every line becomes one timed line; sorted by time, equal times in text order. */
export function parseLrc(text: string): TimedLine[] {
  const offsetMatch = OFFSET_TAG.exec(text);
  // A positive offset makes the lines come sooner, as LRC files are written.
  const offsetSeconds = offsetMatch ? Number(offsetMatch[1]) / 1000 : 0;
  const lines: TimedLine[] = [];
  for (const line of text.split(LINE_END)) {
    const tags = [...line.matchAll(TIME_TAG)];
    if (tags.length === 0) continue;
    const words = line.replace(TIME_TAG, '').trim();
    for (const [, minutes, seconds] of tags) {
      lines.push({ timeSeconds: Number(minutes) * 60 + Number(seconds) - offsetSeconds, words });
    }
  }
  // Array.prototype.sort is stable, so lines at the same time keep the order of the text.
  return lines.sort((a, b) => a.timeSeconds - b.timeSeconds);
}

/** Index of the last line at or before `timeSeconds`; -1 before the first line. */
export function activeLineIndex(lines: readonly TimedLine[], timeSeconds: number): number {
  let low = 0;
  let high = lines.length - 1;
  let found = -1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (lines[middle].timeSeconds <= timeSeconds) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return found;
}

/** Where the scroll container should stand so the active line's top sits at 36 % of its height. */
export const ACTIVE_LINE_HEIGHT_FRACTION = 0.36;

export function lyricScrollTarget(lineTop: number, containerTop: number, scrollTop: number, visibleHeight: number): number {
  return lineTop - containerTop + scrollTop - ACTIVE_LINE_HEIGHT_FRACTION * visibleHeight;
}
