// The import as the library runs it: status line, shell notification and
// refresh of the offline list around the store's own import.
import type { LocalAudioStore } from './localAudioStore';
import { offlineAfterImport } from './offlineList';
import type { Track } from './track';

export const IMPORT_RUNNING_TEXT = 'Import läuft …';
export const IMPORT_NOTHING_FOUND_TEXT = 'Keine unterstützten Audiodateien gefunden.';
export const IMPORT_INTERRUPTED_TEXT = 'Import unterbrochen. Prüfe den verfügbaren Speicherplatz.';
export const LOCAL_STORE_UNAVAILABLE_TEXT = 'Der lokale Musikspeicher ist nicht verfügbar.';

export function importedText(count: number): string {
  return `${count} Datei(en) importiert.`;
}

export interface ImportEffects {
  setStatus(text: string): void;
  setOffline(tracks: Track[]): void;
  /**
   * The list last shown that holds every record of the store, or undefined
   * while none does (before the first whole read, after a read or an import
   * that failed). An import adds its tracks to it instead of reading all
   * records again: with thousands of them that read and the rendering of
   * its answer held the page for a long moment.
   */
  wholeOffline: { current: readonly Track[] | undefined };
  /** Asks the shell to announce the import; its answer and failure are ignored. */
  notifyImport(count: number): void;
}

/**
 * Loads the offline list; on failure the list keeps its value and the status
 * says the store is unavailable. `showFirstPart` shows the top of a long
 * list before the rest is read: right at start, where the list is still
 * empty, never over a list already shown.
 */
export async function reloadOffline(
  store: LocalAudioStore,
  effects: Pick<ImportEffects, 'setStatus' | 'setOffline' | 'wholeOffline'>,
  showFirstPart = false,
): Promise<void> {
  let tracks: Track[];
  effects.wholeOffline.current = undefined;
  let firstPartShown = false;
  const onFirstPart = (first: readonly Track[]) => {
    firstPartShown = true;
    effects.setOffline([...first]);
  };
  try {
    tracks = await store.listLocalTracks(showFirstPart ? onFirstPart : undefined);
  } catch {
    // A read that breaks off takes back the rows it had shown.
    if (firstPartShown) effects.setOffline([]);
    effects.setStatus(LOCAL_STORE_UNAVAILABLE_TEXT);
    return;
  }
  effects.setOffline(tracks);
  effects.wholeOffline.current = tracks;
}

export async function runImport(store: LocalAudioStore, files: readonly File[], effects: ImportEffects): Promise<void> {
  effects.setStatus(IMPORT_RUNNING_TEXT);
  let stored: Track[];
  try {
    stored = await store.importAudioFiles(files);
  } catch {
    effects.setStatus(IMPORT_INTERRUPTED_TEXT);
    // Some files of the batch may be stored: only a read tells which.
    await reloadOffline(store, effects);
    return;
  }
  // Set in the same task as the status, so the page renders both at once.
  const added = stored.length > 0 && (await addToWholeOffline(store, stored, effects));
  effects.setStatus(stored.length > 0 ? importedText(stored.length) : IMPORT_NOTHING_FOUND_TEXT);
  if (stored.length > 0) effects.notifyImport(stored.length);
  const unchanged = stored.length === 0 && effects.wholeOffline.current !== undefined;
  if (!added && !unchanged) await reloadOffline(store, effects);
}

/**
 * Reads back only the records just stored and puts them into the whole list
 * shown; false, with nothing changed, when no list shown is whole or the
 * read fails.
 */
async function addToWholeOffline(store: LocalAudioStore, stored: readonly Track[], effects: Pick<ImportEffects, 'setOffline' | 'wholeOffline'>): Promise<boolean> {
  if (effects.wholeOffline.current === undefined) return false;
  const ids = stored.map((track) => track.id);
  let readBack: Track[];
  try {
    readBack = await store.readLocalTracks(ids);
  } catch {
    return false;
  }
  // A whole read may have landed meanwhile: its list is as good to add to.
  const whole = effects.wholeOffline.current;
  if (whole === undefined) return false;
  const tracks = offlineAfterImport(whole, ids, readBack);
  effects.setOffline(tracks);
  effects.wholeOffline.current = tracks;
  return true;
}
