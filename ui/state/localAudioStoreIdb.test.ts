// The store's own rules over fake-indexeddb under node (which keeps Blobs,
// unlike jsdom): key order, replacement, the failures that stop a batch and
// the ones that only cost a file its tags or cover. Real files, TagLib and
// the real IndexedDB are the browser tests' part.
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { beforeAll, describe, expect, it } from 'vitest';
import { COVER_PIXEL_BUDGET, workerFileImporter, type WorkerLike } from './importWorkerClient';
import type { ImportAnswer, ImportRequest } from './importWorkerProtocol';
import { importOneFile } from './localFileImport';
import { createLocalAudioStore, FIRST_PART_ROWS, keyStretches, LOCAL_DB_NAME, openDatabase, openExistingDatabase, READ_CHUNK_ROWS, readStoredFile, type LocalAudioStoreDeps, type StoredAudio } from './localAudioStoreIdb';

const file = (name: string, text: string, type = '') => new File([text], name, { type });

/** A digest that is the bytes themselves, so ids are predictable: "local:" + hex of the text. */
const identityDigest = async (bytes: ArrayBuffer) => bytes;
const hex = (text: string) => [...new TextEncoder().encode(text)].map((b) => b.toString(16).padStart(2, '0')).join('');

function store(overrides: Partial<LocalAudioStoreDeps> = {}) {
  return createLocalAudioStore({
    indexedDB: new IDBFactory(),
    readTags: async () => ({}),
    makeCover: async () => 'data:image/jpeg;base64,AA==',
    digest: identityDigest,
    ...overrides,
  });
}

// The page and the worker have this global; under node it comes with the fake.
beforeAll(() => {
  globalThis.IDBKeyRange ??= IDBKeyRange;
});

describe('the IndexedDB store', () => {
  it('stores supported files in order, replaces equal bytes, and lists in key order', async () => {
    const local = store();
    const stored = await local.importAudioFiles([
      file('Zeta - Eins.mp3', 'b1'),
      file('notes.txt', 'zz'),
      file('leer.mp3', ''),
      file('Alpha.wav', 'a1'),
      file('Spät.wav', 'b1'),
    ]);
    expect(stored.map((t) => [t.id, t.title, t.artist])).toEqual([
      [`local:${hex('b1')}`, 'Eins', 'Zeta'],
      [`local:${hex('a1')}`, 'Alpha', 'Lokale Datei'],
      [`local:${hex('b1')}`, 'Spät', 'Lokale Datei'],
    ]);
    expect((await local.listLocalTracks()).map((t) => t.title)).toEqual(['Alpha', 'Spät']);
    // Read back by id: in key order, each id once, an id without a record left out.
    expect((await local.readLocalTracks(stored.map((t) => t.id).concat('local:none'))).map((t) => t.title)).toEqual(['Alpha', 'Spät']);
    expect(await (await local.getLocalFile(`local:${hex('a1')}`))?.text()).toBe('a1');
    expect(await local.getLocalFile('local:none')).toBeUndefined();
  });

  it('keeps the name values when tags cannot be read, and the fallback cover when the picture fails', async () => {
    let call = 0;
    const local = store({
      readTags: async () => {
        call += 1;
        if (call === 1) throw new Error('no tags');
        return { title: 'Getaggt', picture: { bytes: new Uint8Array([1]), mediaType: 'image/png' } };
      },
      makeCover: async () => Promise.reject(new Error('undecodable')),
    });
    const [untagged, tagged] = await local.importAudioFiles([file('Band - Lied.mp3', 'x1'), file('b.mp3', 'x2')]);
    expect(untagged).toMatchObject({ title: 'Lied', artist: 'Band', thumb: '/favicon.svg' });
    expect(tagged).toMatchObject({ title: 'Getaggt', artist: 'Lokale Datei', thumb: '/favicon.svg' });
  });

  it('stops the batch at a file that cannot be hashed, keeping the files stored before it', async () => {
    const local = store({
      digest: async (bytes) => {
        if (new TextDecoder().decode(bytes) === 'bad') throw new Error('unreadable');
        return bytes;
      },
    });
    await expect(local.importAudioFiles([file('a.mp3', 'ok'), file('b.mp3', 'bad'), file('c.mp3', 'never')])).rejects.toThrow('unreadable');
    expect((await local.listLocalTracks()).map((t) => t.title)).toEqual(['a']);
  });

  it('fails listing and importing when the database cannot be opened', async () => {
    const broken = { open: () => { throw new Error('no IndexedDB'); } } as unknown as IDBFactory;
    const local = store({ indexedDB: broken });
    await expect(local.listLocalTracks()).rejects.toThrow();
    await expect(local.readLocalTracks(['local:00'])).rejects.toThrow();
    await expect(local.importAudioFiles([file('a.mp3', 'ok')])).rejects.toThrow();
  });

  it('lists a long store in key order, its first rows handed over before the rest', async () => {
    const local = store();
    const names = Array.from({ length: FIRST_PART_ROWS + 2 * READ_CHUNK_ROWS + 7 }, (_, i) => `T${String(i).padStart(4, '0')}.mp3`);
    await local.importAudioFiles(names.map((name) => file(name, name)));
    const parts: string[][] = [];
    const all = await local.listLocalTracks((first) => parts.push(first.map((t) => t.title)));
    const inKeyOrder = [...names].sort((a, b) => (hex(a) < hex(b) ? -1 : 1)).map((name) => name.slice(0, -4));
    expect(all.map((t) => t.title)).toEqual(inKeyOrder);
    expect(parts).toEqual([inKeyOrder.slice(0, FIRST_PART_ROWS)]);
  });

  it('lists every track with its own cover where covers repeat across the parts read', async () => {
    // Covers of equal length told apart only far inside: "album" 0, 1 or 2 by the name's last digit.
    const coverOf = (album: number) => `data:image/jpeg;base64,${'Q'.repeat(4_001)}${album}${'Q'.repeat(4_000)}`;
    const local = store({
      readTags: async (bytes) => ({ picture: { bytes, mediaType: 'image/jpeg' } }),
      makeCover: async (bytes) => coverOf(bytes[bytes.length - 1] % 3),
    });
    const names = Array.from({ length: FIRST_PART_ROWS + 30 }, (_, i) => `T${String(i).padStart(4, '0')}.mp3`);
    await local.importAudioFiles(names.map((name) => file(name, name.slice(0, -4))));
    const all = await local.listLocalTracks(() => {});
    expect(all).toHaveLength(names.length);
    for (const track of all) expect(track.thumb === coverOf(track.title.charCodeAt(track.title.length - 1) % 3)).toBe(true);
  });
});

/** Every record of the store as IndexedDB holds it. */
async function records(factory: IDBFactory): Promise<StoredAudio[]> {
  const db = await new Promise<IDBDatabase>((resolve, reject) => {
    const open = factory.open('kelo-library');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  const all = await new Promise<StoredAudio[]>((resolve) => {
    const read = db.transaction('audio').objectStore('audio').getAll();
    read.onsuccess = () => resolve(read.result);
  });
  db.close();
  return all;
}

describe('reading a stored file at whatever version the database has', () => {
  it('reads it from a database a newer build has upgraded, where opening at this build\'s version is refused', async () => {
    const indexedDB = new IDBFactory();
    const local = store({ indexedDB });
    const [track] = await local.importAudioFiles([file('Alpha.wav', 'a1')]);
    const current = await openDatabase(indexedDB);
    const newer = current.version + 1;
    current.close();
    await new Promise<void>((resolve, reject) => {
      const open = indexedDB.open(LOCAL_DB_NAME, newer);
      open.onupgradeneeded = () => open.result.createObjectStore('a-later-store');
      open.onsuccess = () => resolve(open.result.close());
      open.onerror = () => reject(open.error);
    });
    await expect(readStoredFile(indexedDB, track.id)).rejects.toThrow();
    expect(await (await readStoredFile(indexedDB, track.id, openExistingDatabase))?.text()).toBe('a1');
  });

  it('makes no database where there is none, so the page later makes it with its stores', async () => {
    const indexedDB = new IDBFactory();
    await expect(readStoredFile(indexedDB, 'local:00', openExistingDatabase)).rejects.toThrow();
    expect(await indexedDB.databases()).toEqual([]);
    expect(await store({ indexedDB }).listLocalTracks()).toEqual([]);
  });
});

describe('lyrics files and gain tags at import', () => {
  it('stores a lyrics file with the audio file of its base name, and drops one without a partner', async () => {
    const indexedDB = new IDBFactory();
    const local = store({ indexedDB });
    const stored = await local.importAudioFiles([
      file('Song.lrc', '[00:01.00]Hallo Welt'),
      file('Song.mp3', 's1'),
      file('song.mp3', 's2'),
      file('Allein.lrc', '[00:01.00]niemand'),
      file('Ohne.wav', 's3'),
    ]);
    expect(stored.map((t) => t.title)).toEqual(['Song', 'song', 'Ohne']);
    const byTitle = new Map((await records(indexedDB)).map((r) => [r.track.title, r]));
    expect(byTitle.get('Song')?.lyrics).toBe('[00:01.00]Hallo Welt');
    expect(byTitle.get('song')).not.toHaveProperty('lyrics');
    expect(byTitle.get('Ohne')).not.toHaveProperty('lyrics');
    expect(await local.importAudioFiles([file('Allein.lrc', 'x')])).toEqual([]);
  });

  it('keeps the track gain read from the tags, and none where the tags give none', async () => {
    const indexedDB = new IDBFactory();
    const local = store({
      indexedDB,
      readTags: async (bytes) =>
        new TextDecoder().decode(bytes) === 'g1'
          ? { fields: [['REPLAYGAIN_TRACK_GAIN', '-7.25 dB'], ['REPLAYGAIN_TRACK_PEAK', '0.5']] }
          : { fields: [['REPLAYGAIN_TRACK_GAIN', 'n/a']] },
    });
    await local.importAudioFiles([file('a.flac', 'g1'), file('b.flac', 'g2')]);
    const [gained, plain] = await records(indexedDB);
    expect(gained.replayGain).toEqual({ trackGainDb: -7.25, trackPeak: 0.5 });
    expect(plain).not.toHaveProperty('replayGain');
    expect(gained.track).not.toHaveProperty('replayGain');
  });
});

describe('the import worker from the page', () => {
  /** A worker that runs the import in place; `crashOn` makes it die on a file as a worker whose memory ran out would. */
  function fakeWorkers(indexedDB: IDBFactory, crashOn = '') {
    const started: { terminated: boolean; requests: ImportRequest[] }[] = [];
    const create = (): WorkerLike => {
      const log = { terminated: false, requests: [] as ImportRequest[] };
      // A file whose text starts with "big" has a picture of a quarter of the budget.
      let coverPixels = 0;
      started.push(log);
      const worker: WorkerLike = {
        onmessage: null,
        onerror: null,
        onmessageerror: null,
        terminate: () => (log.terminated = true),
        postMessage(request) {
          log.requests.push(request);
          void request.file.text().then(async (text) => {
            if (text === crashOn && !request.skipTags) return worker.onerror?.(Object.assign(new Event('error'), { message: 'out of memory' }) as ErrorEvent);
            const deps = {
              indexedDB,
              digest: identityDigest,
              makeCover: async () => 'data:image/jpeg;base64,AA==',
              readTags: async () => {
                if (text.startsWith('broken')) throw new Error('tag read failed');
                return { title: `Tag ${text}` };
              },
            };
            const answer: ImportAnswer = await importOneFile(deps, request.file, request.lyrics, request.skipTags).then(
              ({ track, tagsFailed }) => {
                if (text.startsWith('big')) coverPixels += COVER_PIXEL_BUDGET / 4;
                return { kind: 'stored', track, tagsFailed, coverPixels };
              },
              (error: Error) => ({ kind: 'failed', message: error.message }),
            );
            worker.onmessage?.(new MessageEvent('message', { data: answer }));
          });
        },
      };
      return worker;
    };
    return { started, create };
  }

  it('ends the worker after a file whose tags failed and after the batch, and stores a file again without tags after a crash', async () => {
    const indexedDB = new IDBFactory();
    const workers = fakeWorkers(indexedDB, 'crash');
    const local = store({ indexedDB, startImport: () => workerFileImporter(workers.create) });
    const stored = await local.importAudioFiles([file('a.mp3', 'eins'), file('B - b.mp3', 'broken1'), file('c.mp3', 'zwei'), file('D - d.mp3', 'crash'), file('e.mp3', 'drei')]);
    expect(stored.map((t) => t.title)).toEqual(['Tag eins', 'b', 'Tag zwei', 'd', 'Tag drei']);
    expect(workers.started.map((w) => w.requests.map((r) => [r.file.name, r.skipTags]))).toEqual([
      [['a.mp3', false], ['B - b.mp3', false]],
      [['c.mp3', false], ['D - d.mp3', false]],
      [['D - d.mp3', true], ['e.mp3', false]],
    ]);
    expect(workers.started.every((w) => w.terminated)).toBe(true);
    expect((await local.listLocalTracks()).map((t) => t.title).sort()).toEqual(['Tag drei', 'Tag eins', 'Tag zwei', 'b', 'd']);
  });

  it('replaces the worker once it has decoded its budget of cover pixels', async () => {
    const indexedDB = new IDBFactory();
    const workers = fakeWorkers(indexedDB);
    const local = store({ indexedDB, startImport: () => workerFileImporter(workers.create) });
    const names = ['big1', 'big2', 'small1', 'big3', 'big4', 'big5', 'small2'];
    const stored = await local.importAudioFiles(names.map((text) => file(`${text}.mp3`, text)));
    expect(stored.map((t) => t.title)).toEqual(names.map((text) => `Tag ${text}`));
    expect(workers.started.map((w) => w.requests.map((r) => r.file.name))).toEqual([
      ['big1.mp3', 'big2.mp3', 'small1.mp3', 'big3.mp3', 'big4.mp3'],
      ['big5.mp3', 'small2.mp3'],
    ]);
    expect(workers.started.every((w) => w.terminated)).toBe(true);
  });

  it('hands every worker of a batch the module compiled once, lets go of it after the batch, and asks without one where it could not be compiled', async () => {
    const indexedDB = new IDBFactory();
    const workers = fakeWorkers(indexedDB);
    const compiled = [{}, {}] as WebAssembly.Module[];
    let compiles = 0;
    let held: WebAssembly.Module | null = null;
    let compilable = true;
    const tagLib = {
      module: async () => (held ??= compilable ? compiled[compiles++] : null),
      release: () => {
        held = null;
      },
    };
    const local = store({ indexedDB, startImport: () => workerFileImporter(workers.create, tagLib) });
    await local.importAudioFiles([file('a.mp3', 'eins'), file('B - b.mp3', 'broken1'), file('c.mp3', 'zwei')]);
    expect(held).toBeNull();
    await local.importAudioFiles([file('d.mp3', 'drei')]);
    compilable = false;
    await local.importAudioFiles([file('e.mp3', 'vier')]);
    expect(workers.started.map((w) => w.requests.map((r) => r.tagLibModule))).toEqual([[compiled[0], compiled[0]], [compiled[0]], [compiled[1]], [undefined]]);
    expect(held).toBeNull();
  });

  it('stops the batch at a file the worker cannot store, and ends the worker', async () => {
    const broken = { open: () => { throw new Error('quota'); } } as unknown as IDBFactory;
    const workers = fakeWorkers(broken);
    const local = store({ startImport: () => workerFileImporter(workers.create) });
    await expect(local.importAudioFiles([file('a.mp3', 'eins'), file('b.mp3', 'zwei')])).rejects.toThrow('quota');
    expect(workers.started).toHaveLength(1);
    expect(workers.started[0]).toMatchObject({ terminated: true, requests: [expect.objectContaining({ skipTags: false })] });
  });
});

describe('keyStretches', () => {
  const keys = ['a', 'b', 'c', 'd', 'e', 'f', 'g'];
  it.each([
    ['every key after the first part, in stretches of the size, the last one short', 2, 2, [['c', 'd'], ['e', 'f'], ['g', 'g']]],
    ['stretches that end with the keys', 1, 3, [['b', 'd'], ['e', 'g']]],
    ['one stretch of a single key', 6, 5, [['g', 'g']]],
    ['nothing when the first part holds every key', 7, 5, []],
    ['nothing when it holds more', 60, 5, []],
    ['every key from the start without a first part', 0, 4, [['a', 'd'], ['e', 'g']]],
  ])('%s', (_name, from, size, expected) => {
    expect(keyStretches(keys, from, size).map(({ lower, upper }) => [lower, upper])).toEqual(expected);
  });

  it('gives no stretch for no keys', () => {
    expect(keyStretches([], 0, 10)).toEqual([]);
  });
});
