// What the offline database keeps about a track besides its file: lyrics
// found online and the timing nudge (store "lyrics", any track), and, for an
// imported file, its own lyrics and ReplayGain values (on its "audio" record).
// Like the audio store, every operation opens the database and closes it again.
import { pageSaves } from './pendingSaves';
import { AUDIO_STORE, LYRICS_STORE, openDatabase, type StoredAudio } from './localAudioStoreIdb';

/** Lyrics as the lyrics service gave them; checked again when read. */
export interface SavedLyricsRecord {
  trackName: string;
  artistName: string;
  duration: number;
  syncedLyrics: string;
  plainLyrics: string;
}

/** One record of the store "lyrics". */
export interface SavedTrackLyrics {
  trackId: string;
  /** The record found online for this track. */
  found?: SavedLyricsRecord;
  /** Seconds the synced lines are moved (positive: later). */
  offsetSeconds?: number;
}

export interface StoredLyricsOfTrack {
  /** The imported file's own lyrics (LRC or plain text). */
  fileLyrics?: string;
  saved?: SavedTrackLyrics;
}

export type ReplayGain = NonNullable<StoredAudio['replayGain']>;

export interface TrackLyricsStore {
  load(trackId: string): Promise<StoredLyricsOfTrack>;
  saveFound(trackId: string, found: SavedLyricsRecord): Promise<void>;
  saveOffset(trackId: string, offsetSeconds: number): Promise<void>;
  /** Adds or replaces an imported file's own lyrics; rejects when the file is not stored. */
  saveFileLyrics(trackId: string, text: string): Promise<void>;
  /** The imported file's ReplayGain values, when it has them. */
  replayGain(trackId: string): Promise<ReplayGain | undefined>;
}

/** Runs `use` in one transaction over the named stores and yields its result once the transaction completed. */
function transact<T>(factory: IDBFactory, stores: string[], mode: IDBTransactionMode, use: (transaction: IDBTransaction) => () => T): Promise<T> {
  const run = openDatabase(factory).then(
    (db) =>
      new Promise<T>((resolve, reject) => {
        try {
          const transaction = db.transaction(stores, mode);
          const result = use(transaction);
          transaction.oncomplete = () => resolve(result());
          transaction.onabort = () => reject(transaction.error ?? new Error('IndexedDB transaction aborted'));
          transaction.onerror = () => {};
        } catch (error) {
          reject(error);
        }
      }).finally(() => db.close()),
  );
  // A write still under way when the program ends is waited for.
  return mode === 'readwrite' ? pageSaves.track(run) : run;
}

/** Read, change, write back: one transaction, so a concurrent change is never lost. */
function updateLyricsRecord(factory: IDBFactory, trackId: string, change: (record: SavedTrackLyrics) => SavedTrackLyrics): Promise<void> {
  return transact(factory, [LYRICS_STORE], 'readwrite', (transaction) => {
    const store = transaction.objectStore(LYRICS_STORE);
    const request = store.get(trackId);
    request.onsuccess = () => {
      const before = (request.result as SavedTrackLyrics | undefined) ?? { trackId };
      store.put(change({ ...before, trackId }));
    };
    return () => undefined;
  });
}

export function createTrackLyricsStore(factory: IDBFactory): TrackLyricsStore {
  return {
    load: (trackId) =>
      transact(factory, [AUDIO_STORE, LYRICS_STORE], 'readonly', (transaction) => {
        const audio = transaction.objectStore(AUDIO_STORE).get(trackId) as IDBRequest<StoredAudio | undefined>;
        const saved = transaction.objectStore(LYRICS_STORE).get(trackId) as IDBRequest<SavedTrackLyrics | undefined>;
        return () => {
          const fileLyrics = audio.result?.lyrics;
          return { fileLyrics: typeof fileLyrics === 'string' && fileLyrics.trim() !== '' ? fileLyrics : undefined, saved: saved.result };
        };
      }),

    saveFound: (trackId, found) => updateLyricsRecord(factory, trackId, (record) => ({ ...record, found })),

    saveOffset: (trackId, offsetSeconds) => updateLyricsRecord(factory, trackId, (record) => ({ ...record, offsetSeconds })),

    saveFileLyrics: (trackId, text) =>
      transact(factory, [AUDIO_STORE], 'readwrite', (transaction) => {
        const store = transaction.objectStore(AUDIO_STORE);
        const request = store.get(trackId) as IDBRequest<StoredAudio | undefined>;
        request.onsuccess = () => {
          if (!request.result) {
            transaction.abort();
            return;
          }
          store.put({ ...request.result, lyrics: text } satisfies StoredAudio);
        };
        return () => undefined;
      }),

    replayGain: (trackId) =>
      transact(factory, [AUDIO_STORE], 'readonly', (transaction) => {
        const request = transaction.objectStore(AUDIO_STORE).get(trackId) as IDBRequest<StoredAudio | undefined>;
        return () => request.result?.replayGain;
      }),
  };
}

let browserStore: TrackLyricsStore | null = null;

/** The webview's own store; none where the page has no IndexedDB. */
export function browserTrackLyricsStore(): TrackLyricsStore | undefined {
  if (typeof indexedDB === 'undefined') return undefined;
  browserStore ??= createTrackLyricsStore(indexedDB);
  return browserStore;
}

/** What a page without a database gets: nothing stored, nothing kept. */
export const noTrackLyricsStore: TrackLyricsStore = {
  load: async () => ({}),
  saveFound: async () => {},
  saveOffset: async () => {},
  saveFileLyrics: () => Promise.reject(new Error('no offline store')),
  replayGain: async () => undefined,
};
