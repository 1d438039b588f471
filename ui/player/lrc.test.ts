import { describe, expect, it } from 'vitest';
import { activeLineIndex, lyricScrollTarget, parseLrc } from './lrc';

const timed = (text: string) => parseLrc(text).map((line) => [line.timeSeconds, line.words]);

describe('parseLrc', () => {
  it.each([
    ['a positive offset shows the lines sooner', '[offset:+500]\n[00:01.00]One', [[0.5, 'One']]],
    ['a negative offset shows them later', '[OFFSET:-500]\n[00:01.00]One', [[1.5, 'One']]],
    ['only the first offset counts', '[offset:1000]\n[offset:5000]\n[00:03.00]One', [[2, 'One']]],
    ['a malformed offset counts as none', '[offset:+0.5]\n[00:01.00]One', [[1, 'One']]],
    ['several time tags on one line', '[00:12.00][00:40.50]Chorus\n[00:20.00]Verse', [[12, 'Chorus'], [20, 'Verse'], [40.5, 'Chorus']]],
    ['a tag without words', '[00:03.00]\n[00:05]  Go  ', [[3, ''], [5, 'Go']]],
    ['metadata and untimed lines yield nothing', '[ar:Artist]\n[ti:Song]\nno tag\n[01:02.5]Late', [[62.5, 'Late']]],
    ['CRLF line ends', '[00:01.00]One\r\n[00:02.00]Two\r\n', [[1, 'One'], [2, 'Two']]],
    ['lone carriage returns end lines too', '[00:01.00]One\r[00:02.00]Two\r\r[00:03.00]Three\n[00:04.00]Four', [[1, 'One'], [2, 'Two'], [3, 'Three'], [4, 'Four']]],
    ['equal times keep the text order', '[00:09.00]B\n[00:01.00]A\n[00:09.00]C', [[1, 'A'], [9, 'B'], [9, 'C']]],
    ['minutes past an hour', '[75:00.00]End', [[4500, 'End']]],
    ['empty text', '', []],
  ])('%s', (_name, text, lines) => {
    expect(timed(text)).toEqual(lines);
  });
});

describe('activeLineIndex', () => {
  const lines = parseLrc('[00:05.00]a\n[00:10.00]b\n[00:10.00]c\n[00:20.00]d');
  it.each([
    [0, -1],
    [4.99, -1],
    [5, 0],
    [9.9, 0],
    [10, 2],
    [19, 2],
    [500, 3],
  ])('at %s s the active line is %s', (time, index) => {
    expect(activeLineIndex(lines, time)).toBe(index);
  });

  it('finds nothing in no lines', () => {
    expect(activeLineIndex([], 12)).toBe(-1);
  });
});

it('puts the active line top at 36 % of the visible height', () => {
  // Line 600 px below the container's top on screen, already scrolled 100 px, 330 px visible.
  expect(lyricScrollTarget(700, 100, 100, 330)).toBeCloseTo(600 + 100 - 118.8);
});
