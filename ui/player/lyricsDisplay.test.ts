import { describe, expect, it } from 'vitest';
import { lyricsDisplayOf } from './lyricsDisplay';
import type { LyricsRecord } from './lyricsMatch';

const record = (over: Partial<LyricsRecord>): LyricsRecord => ({
  trackName: 'Song',
  artistName: 'Artist',
  duration: 200,
  syncedLyrics: '[00:01.00]One\n[00:02.00]\n[00:03.00]Two',
  plainLyrics: '',
  ...over,
});

describe('lyricsDisplayOf', () => {
  it.each([
    ['another name 9 s longer: no timing, plain words', record({ trackName: 'Song (Live)', duration: 209 }), 'Song', 200, true],
    ['another name 8 s longer: timing shown', record({ trackName: 'Song (Live)', duration: 208 }), 'Song', 200, false],
    ['the same name far off: timing shown', record({ duration: 300 }), 'song!', 200, false],
    ['length unknown: timing shown', record({ trackName: 'Other', duration: 300 }), 'Song', 0, false],
  ])('%s', (_name, chosen, rawTitle, p, mismatch) => {
    const display = lyricsDisplayOf(chosen, rawTitle, p);
    expect(display.mismatch).toBe(mismatch);
    expect(display.timedLines.length).toBe(mismatch ? 0 : 3);
    expect(display.plainText).toBe('One\nTwo');
  });

  it('prefers the plain words when the record has them', () => {
    expect(lyricsDisplayOf(record({ plainLyrics: 'Plain\nText' }), 'Song', 200).plainText).toBe('Plain\nText');
  });

  it('shows nothing without a record', () => {
    expect(lyricsDisplayOf(null, 'Song', 200)).toEqual({ timedLines: [], mismatch: false, plainText: '' });
  });
});
