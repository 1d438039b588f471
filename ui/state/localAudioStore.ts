// The seam to the device's store of imported files. The library and the
// player reach imported files only through this interface, so the real
// IndexedDB store plugs in as another implementation.
import type { Track } from './track';

export interface LocalAudioStore {
  /**
   * The tracks of every stored file, in ascending order of their ids; rejects
   * when the store cannot be opened or read. A long store may hand its first
   * rows to `onFirstPart` before the whole list is read.
   */
  listLocalTracks(onFirstPart?: (tracks: readonly Track[]) => void): Promise<Track[]>;
  /**
   * The tracks of those ids that have a record, in ascending order of their
   * ids; an id without one is left out. Rejects like `listLocalTracks`.
   */
  readLocalTracks(ids: readonly string[]): Promise<Track[]>;
  /** The stored file of that track id, or undefined. */
  getLocalFile(id: string): Promise<Blob | undefined>;
  /**
   * Stores the supported files one after the other and yields their tracks in
   * that order (each with the id of its record); rejects at the first file that cannot be hashed or stored
   * (files stored before it stay stored). A ".lrc" file of the batch is
   * stored with the audio file of its base name, and is no file of its own.
   */
  importAudioFiles(files: readonly File[]): Promise<Track[]>;
}

/** A device without a store: nothing is listed, no file is found, importing stores nothing. */
export const noLocalAudioStore: LocalAudioStore = {
  listLocalTracks: async () => [],
  readLocalTracks: async () => [],
  getLocalFile: async () => undefined,
  importAudioFiles: async () => [],
};
