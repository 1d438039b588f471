import { describe, expect, it } from 'vitest';
import { offlineAfterImport } from './offlineList';
import type { Track } from './track';

const t = (id: string, title = id): Track => ({ id, title, artist: 'Lokale Datei', thumb: '/favicon.svg', source: 'local' });
const ids = (tracks: readonly Track[]) => tracks.map((track) => `${track.id}=${track.title}`);

describe('offlineAfterImport', () => {
  it.each([
    ['into an empty list, sorted by id', [], ['local:b', 'local:a'], [t('local:b'), t('local:a')], ['local:a=local:a', 'local:b=local:b']],
    ['between, before and after the listed', [t('local:b'), t('local:d')], ['local:e', 'local:a', 'local:c'], [t('local:e'), t('local:a'), t('local:c')], ['local:a=local:a', 'local:b=local:b', 'local:c=local:c', 'local:d=local:d', 'local:e=local:e']],
    ['a re-imported track replaces its row in place', [t('local:a'), t('local:b')], ['local:a'], [t('local:a', 'Neu')], ['local:a=Neu', 'local:b=local:b']],
    ['an imported id without a record is skipped, and leaves the list', [t('local:a'), t('local:b')], ['local:b', 'local:c'], [], ['local:a=local:a']],
    // Code-unit order, as the store orders string keys: upper case before lower case.
    ['ordered by code unit', [t('local:a')], ['local:B'], [t('local:B')], ['local:B=local:B', 'local:a=local:a']],
    ['nothing imported keeps the list', [t('local:a')], [], [], ['local:a=local:a']],
  ])('%s', (_name, list, imported, readBack, expected) => {
    expect(ids(offlineAfterImport(list, imported, readBack))).toEqual(expected);
  });

  it('keeps every cover, sharing equal ones with the list, and leaves the read-back tracks as they are', () => {
    const cover = (n: number) => `data:image/jpeg;base64,${String(n).repeat(20_000)}`;
    const list = [{ ...t('local:a'), thumb: cover(1) }, t('local:c')];
    const readBack = [{ ...t('local:b'), thumb: cover(1) }, { ...t('local:d'), thumb: cover(2) }, { ...t('local:e'), thumb: cover(2) }].map((track) => Object.freeze(track));
    const merged = offlineAfterImport(list, ['local:b', 'local:d', 'local:e'], readBack);
    expect(merged.map((track) => [track.id, track.thumb === cover(1) ? 1 : track.thumb === cover(2) ? 2 : track.thumb])).toEqual([
      ['local:a', 1],
      ['local:b', 1],
      ['local:c', '/favicon.svg'],
      ['local:d', 2],
      ['local:e', 2],
    ]);
    expect(merged[0]).toBe(list[0]);
  });
});
