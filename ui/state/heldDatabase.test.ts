// The import worker's held connection over fake-indexeddb: one open for many
// records, and a fresh open after the connection was taken away.
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { beforeAll, describe, expect, it } from 'vitest';
import { heldDatabase } from './heldDatabase';
import { createLocalAudioStore, type StoredAudio } from './localAudioStoreIdb';

const record = (id: string): StoredAudio => ({ track: { id, title: id, artist: 'A', thumb: '/favicon.svg', source: 'local' }, file: new Blob([id]) });

/** A factory that counts its opens. */
function countingFactory() {
  const factory = new IDBFactory();
  const counted = { opens: 0 };
  const open = factory.open.bind(factory);
  factory.open = (name: string, version?: number) => {
    counted.opens += 1;
    return open(name, version);
  };
  return { factory, counted };
}

const titles = (factory: IDBFactory) =>
  createLocalAudioStore({ indexedDB: factory, readTags: async () => ({}), makeCover: async () => '', digest: async (b) => b })
    .listLocalTracks()
    .then((tracks) => tracks.map((t) => t.id));

beforeAll(() => {
  globalThis.IDBKeyRange ??= IDBKeyRange;
});

describe('the held database', () => {
  it('stores many records through one connection and lets a deletion through, then opens again', async () => {
    const { factory, counted } = countingFactory();
    const held = heldDatabase(factory);
    await Promise.all([held.put(record('local:a')), held.put(record('local:b'))]);
    await held.put(record('local:c'));
    expect(counted.opens).toBe(1);
    expect(await titles(factory)).toEqual(['local:a', 'local:b', 'local:c']);

    // A deletion asks every open connection to go; it is not blocked by the held one.
    await new Promise<void>((resolve, reject) => {
      const deletion = factory.deleteDatabase('kelo-library');
      deletion.onsuccess = () => resolve();
      deletion.onerror = () => reject(deletion.error);
      deletion.onblocked = () => reject(new Error('blocked by the held connection'));
    });
    await held.put(record('local:d'));
    expect(await titles(factory)).toEqual(['local:d']);
    held.close();
  });

  it('rejects a record it cannot store and opens again after a failed open', async () => {
    const { factory } = countingFactory();
    let failOpen = true;
    const flaky = {
      open: (name: string, version?: number) => {
        if (failOpen) {
          failOpen = false;
          throw new Error('no IndexedDB');
        }
        return factory.open(name, version);
      },
    } as unknown as IDBFactory;
    const held = heldDatabase(flaky);
    await expect(held.put(record('local:a'))).rejects.toThrow('no IndexedDB');
    await expect(held.put({ track: {}, file: new Blob() } as unknown as StoredAudio)).rejects.toThrow();
    await held.put(record('local:b'));
    expect(await titles(factory)).toEqual(['local:b']);
    held.close();
  });
});
