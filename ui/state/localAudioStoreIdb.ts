// The offline store of imported files in the webview's IndexedDB: database
// "kelo-library" v2, store "audio" keyed by the track id (version 2 added
// the store "lyrics", see trackLyricsStoreIdb.ts). Every operation
// opens the database, runs its transaction(s) and closes it again, so no
// connection is held between imports.
import { makeCoverThumbnail } from './coverThumbnail';
import type { LocalAudioStore } from './localAudioStore';
import { isImportable, localTrackId, trackFromName, withTags } from './localTrackRules';
import { readTagsWithTagLib, type TagReader } from './tagReader';
import { FALLBACK_THUMB, type Track } from './track';

export const LOCAL_DB_NAME = 'kelo-library';
export const LOCAL_DB_VERSION = 2;
export const AUDIO_STORE = 'audio';
/** Lyrics found online and the timing nudge, per track id (any source); added in version 2. */
export const LYRICS_STORE = 'lyrics';

export interface StoredAudio {
  track: Track;
  file: Blob;
  /** The file's own lyrics: LRC or plain text. */
  lyrics?: string;
  /** The file's ReplayGain track gain, and its peak as a linear amplitude when known. */
  replayGain?: { trackGainDb: number; trackPeak?: number };
}

export interface LocalAudioStoreDeps {
  indexedDB: IDBFactory;
  readTags: TagReader;
  makeCover: (bytes: Uint8Array, mediaType: string) => Promise<string>;
  digest: (bytes: ArrayBuffer) => Promise<ArrayBuffer>;
}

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

async function withDatabase<T>(factory: IDBFactory, use: (db: IDBDatabase) => Promise<T>): Promise<T> {
  const db = await openDatabase(factory);
  try {
    return await use(db);
  } finally {
    db.close();
  }
}

export function createLocalAudioStore(deps: LocalAudioStoreDeps): LocalAudioStore {
  async function trackOf(file: File, bytes: ArrayBuffer): Promise<Track> {
    const id = localTrackId(await deps.digest(bytes));
    let track = trackFromName(id, file);
    try {
      const tags = await deps.readTags(new Uint8Array(bytes));
      track = withTags(track, tags);
      if (tags.picture) {
        const { bytes: pictureBytes, mediaType } = tags.picture;
        track.thumb = await deps.makeCover(pictureBytes, mediaType).catch(() => FALLBACK_THUMB);
      }
    } catch {
      // Unreadable tags leave the values from the name.
    }
    return track;
  }

  return {
    listLocalTracks: () =>
      withDatabase(deps.indexedDB, async (db) => {
        const keys = await inTransaction(db, 'readonly', (store) => store.getAllKeys());
        const records = await Promise.all(
          keys.map((key) => inTransaction<StoredAudio | undefined>(db, 'readonly', (store) => store.get(key))),
        );
        return records.filter((record): record is StoredAudio => record !== undefined).map((record) => record.track);
      }),

    getLocalFile: (id) =>
      withDatabase(deps.indexedDB, async (db) => {
        const record = await inTransaction<StoredAudio | undefined>(db, 'readonly', (store) => store.get(id));
        return record?.file;
      }),

    async importAudioFiles(files) {
      const stored: Track[] = [];
      for (const file of files) {
        if (!isImportable(file)) continue;
        // The bytes live only for this file's turn, so a long batch never
        // holds more than one file in memory.
        const track = await trackOf(file, await file.arrayBuffer());
        await withDatabase(deps.indexedDB, (db) => inTransaction(db, 'readwrite', (store) => store.put({ track, file } satisfies StoredAudio)));
        stored.push(track);
      }
      return stored;
    },
  };
}

let browserStore: LocalAudioStore | null = null;

/** The webview's own store; none where the page has no IndexedDB. */
export function browserLocalAudioStore(): LocalAudioStore | undefined {
  if (typeof indexedDB === 'undefined') return undefined;
  browserStore ??= createLocalAudioStore({
    indexedDB,
    readTags: readTagsWithTagLib,
    makeCover: makeCoverThumbnail,
    digest: (bytes) => crypto.subtle.digest('SHA-256', bytes),
  });
  return browserStore;
}
