import { describe, expect, it } from 'vitest';
import { MemoryStorage } from './memoryStorage';
import { clearCache, readCache, writeCache, type CacheEnv } from './responseCache';

const SIX_HOURS_MS = 21_600_000;
const T0 = Date.UTC(2026, 0, 1);

function env(storage = new MemoryStorage(), nowMs = T0): CacheEnv & { storage: MemoryStorage; at(ms: number): CacheEnv } {
  return { storage, nowMs: () => nowMs, at: (ms) => ({ storage, nowMs: () => ms }) };
}

describe('readCache', () => {
  it.each([
    ['6 h − 1 ms old is served', SIX_HOURS_MS - 1, ['charts']],
    ['exactly 6 h old is stale', SIX_HOURS_MS, undefined],
    ['older is stale', SIX_HOURS_MS + 1, undefined],
  ])('an entry %s', (_name, ageMs, expected) => {
    const e = env();
    writeCache('c:DE', ['charts'], e);
    expect(readCache('c:DE', SIX_HOURS_MS, e.at(T0 + ageMs))).toEqual(expected);
  });

  it('leaves a stale entry in place', () => {
    const e = env();
    writeCache('c:DE', [], e);
    readCache('c:DE', SIX_HOURS_MS, e.at(T0 + SIX_HOURS_MS));
    expect(JSON.parse(e.storage.getItem('cache:c:DE')!)).toEqual({ t: T0, v: [] });
  });

  it.each([
    ['not JSON', '{"t":'],
    ['without t', '{"v":[1]}'],
    ['with a t that is not a number', '{"t":"1767225600000","v":[1]}'],
    ['JSON null', 'null'],
    ['empty', ''],
  ])('reads an entry that is %s as none, and leaves it until the next write', (_name, text) => {
    const e = env();
    e.storage.setItem('cache:s2:foo', text);
    expect(readCache('s2:foo', SIX_HOURS_MS, e)).toBeUndefined();
    expect(e.storage.getItem('cache:s2:foo')).toBe(text);
    writeCache('s2:foo', ['neu'], e);
    expect(readCache('s2:foo', SIX_HOURS_MS, e)).toEqual(['neu']);
  });

  it('reads a store that throws as none', () => {
    const storage = { getItem: () => { throw new Error('denied'); } } as unknown as Storage;
    expect(readCache('c:DE', SIX_HOURS_MS, { storage, nowMs: () => T0 })).toBeUndefined();
  });
});

describe('writeCache and clearCache', () => {
  function filledStore(capacityChars: number) {
    const storage = new MemoryStorage(capacityChars);
    for (const [key, value] of [
      ['favs', '[]'],
      ['recent', '[]'],
      ['playlists', '[]'],
      ['region', '"DE"'],
      ['ytKey', 'AIza-test'],
      ['cache:c:DE', '{"t":1,"v":[]}'],
      ['cache:s2:foo', '{"t":1,"v":[]}'],
    ]) storage.setItem(key, value);
    return storage;
  }
  const libraryKeys = (storage: Storage) =>
    Object.fromEntries(['favs', 'recent', 'playlists', 'region', 'ytKey'].map((k) => [k, storage.getItem(k)]));

  it('a refused write clears every cache entry, keeps the library and the key, and is not stored', () => {
    const storage = filledStore(150);
    const before = libraryKeys(storage);
    writeCache('s2:big', ['x'.repeat(200)], env(storage));
    expect(libraryKeys(storage)).toEqual(before);
    expect([...Array(storage.length)].map((_, i) => storage.key(i)).filter((k) => k!.startsWith('cache:'))).toEqual([]);
    expect(readCache('s2:big', SIX_HOURS_MS, env(storage))).toBeUndefined();
  });

  it('clearCache removes only keys with the prefix', () => {
    const storage = filledStore(Number.POSITIVE_INFINITY);
    storage.setItem('xcache:not-ours', '1');
    const before = libraryKeys(storage);
    clearCache({ storage });
    expect(libraryKeys(storage)).toEqual(before);
    expect(storage.getItem('xcache:not-ours')).toBe('1');
    expect(storage.length).toBe(6);
  });
});
