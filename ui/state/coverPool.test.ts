import { describe, expect, it } from 'vitest';
import { CoverPool } from './coverPool';

/** A cover address built afresh each call, as each record read brings its own. */
const cover = (body: string, length = 30_000) => `data:image/jpeg;base64,/9j/4AAQ${body.repeat(Math.ceil(length / body.length)).slice(0, length)}`;
/** `base` with one character changed at `at`: same length, and for most places the same samples. */
const changedAt = (base: string, at: number) => base.slice(0, at) + (base[at] === 'A' ? 'B' : 'A') + base.slice(at + 1);

describe('CoverPool', () => {
  const long = cover('QkZJRgABAQ');
  it.each([
    ['equal long addresses become one', [long, cover('QkZJRgABAQ'), cover('QkZJRgABAQ')], 1],
    ['addresses of different lengths stay apart', [long, cover('QkZJRgABAQ', 29_999)], 2],
    // One character between the samples: equal length and samples, so only the whole comparison tells them apart.
    ['addresses that differ between the samples stay apart', [long, changedAt(long, 20_001), changedAt(long, 20_001), long], 2],
    ['addresses that differ in the last character stay apart', [long, changedAt(long, long.length - 1)], 2],
    ['short addresses', ['/favicon.svg', '/favicon.svg', 'data:,', ''], 3],
  ])('%s', (_name, covers, distinct) => {
    const pool = new CoverPool();
    // Whatever it shares, each address comes back as itself.
    for (const c of covers) expect(pool.share(c)).toBe(c);
    expect(pool.size).toBe(distinct);
  });

  it('shares with the addresses it was seeded with', () => {
    const pool = new CoverPool([long, '/favicon.svg', long]);
    expect(pool.size).toBe(2);
    expect(pool.share(cover('QkZJRgABAQ'))).toBe(long);
    expect(pool.share(cover('other'))).toBe(cover('other'));
    expect(pool.size).toBe(3);
  });
});
