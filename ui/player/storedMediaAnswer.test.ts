import { describe, expect, it } from 'vitest';
import { answerByteRange, storedMediaIdOf, storedMediaPath } from './storedMediaAnswer';

describe('answerByteRange', () => {
  const SIZE = 1000;
  it.each([
    ['no header', null, { status: 200, start: 0, end: 999 }],
    ['from a position to the end', 'bytes=200-', { status: 206, start: 200, end: 999 }],
    ['a closed range', 'bytes=0-99', { status: 206, start: 0, end: 99 }],
    ['the last byte', 'bytes=999-999', { status: 206, start: 999, end: 999 }],
    ['an end past the file, cut to the file', 'bytes=900-5000', { status: 206, start: 900, end: 999 }],
    ['the last bytes', 'bytes=-32', { status: 206, start: 968, end: 999 }],
    ['more last bytes than the file has', 'bytes=-5000', { status: 206, start: 0, end: 999 }],
    ['a start at the end', 'bytes=1000-', { status: 416 }],
    ['a start past the end', 'bytes=4000-4100', { status: 416 }],
    ['no last bytes', 'bytes=-0', { status: 416 }],
    ['several ranges: the whole file', 'bytes=0-9,20-29', { status: 200, start: 0, end: 999 }],
    ['an end before the start: ignored', 'bytes=500-100', { status: 200, start: 0, end: 999 }],
    ['another unit: ignored', 'items=0-9', { status: 200, start: 0, end: 999 }],
    ['no numbers: ignored', 'bytes=-', { status: 200, start: 0, end: 999 }],
    ['garbage: ignored', 'bytes=abc-', { status: 200, start: 0, end: 999 }],
  ])('%s', (_, header, answer) => {
    expect(answerByteRange(header, SIZE)).toEqual(answer);
  });

  it('has no bytes to give of an empty file', () => {
    expect(answerByteRange(null, 0)).toEqual({ status: 200, start: 0, end: -1 });
    expect(answerByteRange('bytes=0-', 0)).toEqual({ status: 416 });
    expect(answerByteRange('bytes=-10', 0)).toEqual({ status: 416 });
  });
});

describe('stored-file paths', () => {
  it.each(['abc123', 'local:9f86d081', 'ä ö/ü?#%'])('carries the id %s there and back', (id) => {
    const path = storedMediaPath(id);
    expect(path.startsWith('/stored-media/')).toBe(true);
    expect(new URL(path, 'http://localhost:1/').pathname).toBe(path);
    expect(storedMediaIdOf(path)).toBe(id);
  });

  it.each(['/', '/index.html', '/stored-media/', '/stored-media/a/b', '/stored-media/%E0%A4%A', '/other/stored-media/x'])(
    'is no stored file: %s',
    (path) => {
      expect(storedMediaIdOf(path)).toBeUndefined();
    },
  );
});
