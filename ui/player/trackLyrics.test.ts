import { describe, expect, it } from 'vitest';
import { formatLyricsOffset, nudgedOffset, readSavedOffset, readSavedRecord, recordFromFileLyrics } from './trackLyrics';

describe('a file its own lyrics', () => {
  it.each([
    ['timed text', '[ar:Band]\n[00:01.00]Eins', { syncedLyrics: '[ar:Band]\n[00:01.00]Eins', plainLyrics: '' }],
    ['plain text', 'Eins\nZwei', { syncedLyrics: '', plainLyrics: 'Eins\nZwei' }],
  ])('%s', (_name, text, fields) => {
    expect(recordFromFileLyrics(text, 'Lied')).toMatchObject({ trackName: 'Lied', ...fields });
  });
});

describe('what the offline database kept', () => {
  it.each([
    [{ trackName: 'A', syncedLyrics: '[00:01.00]x' }, true],
    [{ trackName: 'A', plainLyrics: 'x' }, true],
    [{ trackName: 'A' }, false],
    ['text', false],
    [null, false],
  ])('%j is usable: %s', (value, usable) => {
    expect(readSavedRecord(value) !== null).toBe(usable);
  });

  it.each([
    [1.5, 1.5],
    [undefined, 0],
    ['1', 0],
    [Number.NaN, 0],
    [1e9, 0],
  ])('a kept nudge of %s reads as %s', (value, offset) => {
    expect(readSavedOffset(value)).toBe(offset);
  });
});

describe('the nudge', () => {
  it('moves in half seconds without drift and stays within a minute', () => {
    let offset = 0;
    for (let i = 0; i < 7; i += 1) offset = nudgedOffset(offset, 1);
    expect(offset).toBe(3.5);
    expect(nudgedOffset(0.5, -1)).toBe(0);
    expect(Object.is(nudgedOffset(0.5, -1), -0)).toBe(false);
    expect(nudgedOffset(60, 1)).toBe(60);
  });

  it.each([
    [0.5, 'Versatz +0,5 s'],
    [-1, 'Versatz −1,0 s'],
    [0, 'Versatz 0,0 s'],
    [12.5, 'Versatz +12,5 s'],
  ])('%s shows as %s', (offset, text) => {
    expect(formatLyricsOffset(offset)).toBe(text);
  });
});
