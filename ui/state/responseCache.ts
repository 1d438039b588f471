// Answers of the catalogue kept in the key/value store for a limited time.
// Every entry lives under "cache:" + entry key as the JSON record { t, v }:
// t the time of writing in ms since the epoch, v the cached value.
import { CACHE_KEY_PREFIX } from './storageKeys';
import { browserLocalStorage } from './webStorage';

export interface CacheEnv {
  storage: Storage | undefined;
  nowMs: () => number;
}

export function defaultCacheEnv(): CacheEnv {
  return { storage: browserLocalStorage(), nowMs: Date.now };
}

/**
 * The cached value if the entry is strictly younger than `maxAgeMs`, else
 * undefined. Every problem (store, parsing, missing time) reads as no entry;
 * a stale entry stays until it is overwritten or the cache is cleared.
 */
export function readCache<T = unknown>(key: string, maxAgeMs: number, env: CacheEnv = defaultCacheEnv()): T | undefined {
  try {
    const text = env.storage?.getItem(CACHE_KEY_PREFIX + key);
    if (!text) return undefined;
    const record = JSON.parse(text) as { t?: unknown; v?: T } | null;
    if (typeof record?.t !== 'number') return undefined;
    return env.nowMs() - record.t < maxAgeMs ? record.v : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Stores the value with the current time. A store that refuses the write is
 * full: the whole cache is dropped to give that space back to the library,
 * and the value is not stored.
 */
export function writeCache(key: string, value: unknown, env: CacheEnv = defaultCacheEnv()): void {
  const storage = env.storage;
  if (!storage) return;
  try {
    storage.setItem(CACHE_KEY_PREFIX + key, JSON.stringify({ t: env.nowMs(), v: value }));
  } catch {
    clearCache(env);
  }
}

/** Removes every "cache:" entry and nothing else. */
export function clearCache(env: Pick<CacheEnv, 'storage'> = defaultCacheEnv()): void {
  const storage = env.storage;
  if (!storage) return;
  try {
    const keys: string[] = [];
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key?.startsWith(CACHE_KEY_PREFIX)) keys.push(key);
    }
    for (const key of keys) storage.removeItem(key);
  } catch {
    // A store that cannot be listed holds nothing we could free.
  }
}
