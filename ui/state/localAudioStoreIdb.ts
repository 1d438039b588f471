// The offline store of imported files in the webview's IndexedDB: database
// "kelo-library" v2, store "audio" keyed by the track id (version 2 added
// the store "lyrics", see trackLyricsStoreIdb.ts). Every operation
// opens the database, runs its transaction(s) and closes it again, so no
// connection is held between imports.
import { CoverPool } from './coverPool';
import { importOneFile, type FileImportDeps } from './localFileImport';
import type { LocalAudioStore } from './localAudioStore';
import { isImportable, pairLyricsFiles } from './localTrackRules';
import type { ReplayGain } from './replayGain';
import type { Track } from './track';

export const LOCAL_DB_NAME = 'kelo-library';
export const LOCAL_DB_VERSION = 2;
export const AUDIO_STORE = 'audio';
/** Lyrics found online and the timing nudge, per track id (any source); added in version 2. */
export const LYRICS_STORE = 'lyrics';

export interface StoredAudio {
  track: Track;
  file: Blob;
  /** The text of the ".lrc" file imported with it, read as UTF-8. */
  lyrics?: string;
  replayGain?: ReplayGain;
}

/** Imports the files of one batch, one at a time; closed after the batch, whatever its end. */
export interface FileImporter {
  /** Reads, describes and stores one file; rejects when it cannot be read, hashed or stored. */
  importFile(file: File, lyrics?: string): Promise<Track>;
  close(): void;
}

export interface LocalAudioStoreDeps extends FileImportDeps {
  /** Where the files of a batch are imported; in this thread when not given. */
  startImport?: () => FileImporter;
}

/** Rows read before the rest, so that a long list shows its first screen early. */
export const FIRST_PART_ROWS = 60;
/**
 * Records in each answer after the first part. Taking in an answer of a
 * thousand records (and the handles of their files) held the page for a
 * tenth of a second and more, and a click or a frame that came meanwhile
 * waited as long.
 */
export const READ_CHUNK_ROWS = 250;

export function openDatabase(factory: IDBFactory): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = factory.open(LOCAL_DB_NAME, LOCAL_DB_VERSION);
    // Each store is made only where it is missing, so an upgrade from version 1 keeps every stored file.
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(AUDIO_STORE)) {
        request.result.createObjectStore(AUDIO_STORE, { keyPath: 'track.id' });
      }
      if (!request.result.objectStoreNames.contains(LYRICS_STORE)) {
        request.result.createObjectStore(LYRICS_STORE, { keyPath: 'trackId' });
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('IndexedDB open failed'));
    request.onblocked = () => reject(new Error('IndexedDB open blocked'));
  });
}

/**
 * The database at whatever version it has, never made nor upgraded: for the
 * stored-file worker, which may be an older build's for a while after an
 * update (until the page loads the new one) and would be refused a database
 * that a newer page has moved on; the stores it reads keep their names.
 */
export function openExistingDatabase(factory: IDBFactory): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = factory.open(LOCAL_DB_NAME);
    // Asked to make it: there is none, and making one here would leave the
    // page's own opening an empty database without its stores.
    request.onupgradeneeded = () => request.transaction?.abort();
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('IndexedDB open failed'));
    request.onblocked = () => reject(new Error('IndexedDB open blocked'));
  });
}

/** One transaction on "audio"; its request's result once the transaction has completed. */
function inTransaction<T>(db: IDBDatabase, mode: IDBTransactionMode, run: (store: IDBObjectStore) => IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    let request: IDBRequest<T>;
    try {
      const transaction = db.transaction(AUDIO_STORE, mode);
      request = run(transaction.objectStore(AUDIO_STORE));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onabort = () => reject(transaction.error ?? request.error ?? new Error('IndexedDB transaction aborted'));
      // An error event bubbles to the transaction and aborts it; onabort reports it.
      transaction.onerror = () => {};
    } catch (error) {
      reject(error);
    }
  });
}

async function withDatabase<T>(factory: IDBFactory, use: (db: IDBDatabase) => Promise<T>, open = openDatabase): Promise<T> {
  const db = await open(factory);
  try {
    return await use(db);
  } finally {
    db.close();
  }
}

/** The stored file of a track, or undefined when none is stored under its id. */
export function readStoredFile(factory: IDBFactory, id: string, open = openDatabase): Promise<Blob | undefined> {
  return withDatabase(
    factory,
    async (db) => {
      const record = await inTransaction<StoredAudio | undefined>(db, 'readonly', (store) => store.get(id));
      return record?.file;
    },
    open,
  );
}

/** Stores the record in an open database, replacing one of the same id. */
export function putStoredAudioIn(db: IDBDatabase, record: StoredAudio): Promise<IDBValidKey> {
  return inTransaction(db, 'readwrite', (store) => store.put(record));
}

/** Stores the record, replacing one of the same id. */
export function putStoredAudio(factory: IDBFactory, record: StoredAudio): Promise<IDBValidKey> {
  return withDatabase(factory, (db) => putStoredAudioIn(db, record));
}

/**
 * A read of the database that completes only after the storage process has
 * taken every earlier write of this page (local storage included: the
 * webview hands both to the same process, in order). The last step before
 * the program ends.
 */
export function storageRoundTrip(factory: IDBFactory): Promise<void> {
  return withDatabase(factory, (db) => inTransaction(db, 'readonly', (store) => store.count())).then(() => undefined);
}

/**
 * The key ranges that read the records of `keys` (ascending, as the store
 * lists them) from index `from` on, `size` records a range.
 */
export function keyStretches<K>(keys: readonly K[], from: number, size: number): { lower: K; upper: K }[] {
  const stretches: { lower: K; upper: K }[] = [];
  for (let start = Math.max(0, from); start < keys.length; start += size) {
    stretches.push({ lower: keys[start], upper: keys[Math.min(start + size, keys.length) - 1] });
  }
  return stretches;
}

/**
 * Every record's track in key order, read in one transaction: the first
 * `FIRST_PART_ROWS` (handed to `onFirstPart` at once) and every key are
 * asked for together, then every further stretch of `READ_CHUNK_ROWS` at
 * once. Each answer is small, so no single one holds the page for long and
 * a long list can show its top early; and the store reads the next stretch
 * while the page takes in the last, where asking for each after the answer
 * before made the whole read wait for the page every time. Tracks with
 * equal covers share one string of it (`CoverPool`).
 */
function readAllTracks(db: IDBDatabase, onFirstPart?: (tracks: readonly Track[]) => void): Promise<Track[]> {
  const tracks: Track[] = [];
  const covers = new CoverPool();
  return inTransaction(db, 'readonly', (store) => {
    // Requests of one transaction run, and answer, in the order they were made.
    const read = (range: IDBKeyRange | null, count?: number): IDBRequest<StoredAudio[]> => {
      const request = store.getAll(range, count);
      request.onsuccess = () => {
        for (const record of request.result) {
          record.track.thumb = covers.share(record.track.thumb);
          tracks.push(record.track);
        }
        if (range === null) onFirstPart?.([...tracks]);
      };
      return request;
    };
    read(null, FIRST_PART_ROWS);
    const keys = store.getAllKeys();
    keys.onsuccess = () => {
      for (const { lower, upper } of keyStretches(keys.result, FIRST_PART_ROWS, READ_CHUNK_ROWS)) read(IDBKeyRange.bound(lower, upper));
    };
    return keys;
  }).then(() => tracks);
}

/** The tracks of the records of these ids, read in one transaction; an id without a record is left out. */
function readTracksById(db: IDBDatabase, ids: readonly string[]): Promise<Track[]> {
  const tracks: Track[] = [];
  return new Promise<Track[]>((resolve, reject) => {
    try {
      const transaction = db.transaction(AUDIO_STORE, 'readonly');
      const store = transaction.objectStore(AUDIO_STORE);
      for (const id of new Set(ids)) {
        const request: IDBRequest<StoredAudio | undefined> = store.get(id);
        request.onsuccess = () => {
          if (request.result) tracks.push(request.result.track);
        };
      }
      transaction.oncomplete = () => resolve(tracks.sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0)));
      transaction.onabort = () => reject(transaction.error ?? new Error('IndexedDB transaction aborted'));
      transaction.onerror = () => {};
    } catch (error) {
      reject(error);
    }
  });
}

function inThreadImporter(deps: FileImportDeps): FileImporter {
  return {
    importFile: async (file, lyrics) => (await importOneFile(deps, file, lyrics)).track,
    close: () => {},
  };
}

/** The lyrics file's text; an unreadable one is left out rather than failing its audio file. */
function readLyrics(file: File | undefined): Promise<string | undefined> {
  return file ? file.text().catch(() => undefined) : Promise.resolve(undefined);
}

export function createLocalAudioStore(deps: LocalAudioStoreDeps): LocalAudioStore {
  const startImport = deps.startImport ?? (() => inThreadImporter(deps));
  return {
    listLocalTracks: (onFirstPart) => withDatabase(deps.indexedDB, (db) => readAllTracks(db, onFirstPart)),

    readLocalTracks: (ids) => withDatabase(deps.indexedDB, (db) => readTracksById(db, ids)),

    getLocalFile: (id) => readStoredFile(deps.indexedDB, id),

    async importAudioFiles(files) {
      const batch = pairLyricsFiles(files).filter(({ file }) => isImportable(file));
      const stored: Track[] = [];
      if (batch.length === 0) return stored;
      const importer = startImport();
      try {
        for (const { file, lyrics } of batch) stored.push(await importer.importFile(file, await readLyrics(lyrics)));
      } finally {
        importer.close();
      }
      return stored;
    },
  };
}
