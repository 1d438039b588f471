// A value kept as JSON text under one key of the key/value store. Reading
// never fails: an absent, empty or unparsable text, or a store that throws,
// yields the default. Stored values are taken as they are, whatever their
// shape.
import { clearCache } from './responseCache';

export function readPersistentValue<T>(storage: Storage | undefined, key: string, defaultValue: T): T {
  try {
    const text = storage?.getItem(key);
    if (text == null || text === '') return defaultValue;
    return JSON.parse(text) as T;
  } catch {
    return defaultValue;
  }
}

/**
 * Writes persistent values to one store. A write the store refuses (full, or
 * storage disabled) leaves the value pending; every later write through the
 * same writer first retries all pending keys with the newest text given for
 * them, so the store catches up with the whole in-memory state as soon as it
 * has room again. Before giving up on a write, `freeSpace` may drop data that
 * can be fetched again, and the write is tried once more.
 */
export class PersistentWriter {
  private readonly pending = new Map<string, string>();

  constructor(
    private readonly storage: Storage | undefined,
    private readonly freeSpace: () => void = () => {},
  ) {}

  /** Stores `value` under `key` and retries earlier refused writes; true when nothing is left pending. */
  write(key: string, value: unknown): boolean {
    this.pending.set(key, JSON.stringify(value));
    return this.flush();
  }

  /** Retries every pending write; true when nothing is left pending. */
  flush(): boolean {
    if (!this.storage) return this.pending.size === 0;
    let spaceFreed = false;
    for (const [key, text] of this.pending) {
      if (this.trySet(key, text)) continue;
      if (!spaceFreed) {
        spaceFreed = true;
        this.freeSpace();
        if (this.trySet(key, text)) continue;
      }
      // Stays pending; the next write tries again.
    }
    return this.pending.size === 0;
  }

  private trySet(key: string, text: string): boolean {
    try {
      this.storage!.setItem(key, text);
      this.pending.delete(key);
      return true;
    } catch {
      return false;
    }
  }

  pendingKeys(): string[] {
    return [...this.pending.keys()];
  }
}

const writers = new WeakMap<Storage, PersistentWriter>();
const writerWithoutStorage = new PersistentWriter(undefined);

/**
 * The one writer of a store, shared by every value kept in it so that pending
 * writes are retried together. The user's library outranks cached catalogue
 * answers: when the store is full, the response cache makes room.
 */
export function persistentWriterFor(storage: Storage | undefined): PersistentWriter {
  if (!storage) return writerWithoutStorage;
  let writer = writers.get(storage);
  if (!writer) {
    writer = new PersistentWriter(storage, () => clearCache({ storage }));
    writers.set(storage, writer);
  }
  return writer;
}
