// The import as the library runs it: status line, shell notification and
// refresh of the offline list around the store's own import.
import type { LocalAudioStore } from './localAudioStore';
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
  effects: Pick<ImportEffects, 'setStatus' | 'setOffline'>,
  showFirstPart = false,
): Promise<void> {
  let tracks: Track[];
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
}

export async function runImport(store: LocalAudioStore, files: readonly File[], effects: ImportEffects): Promise<void> {
  effects.setStatus(IMPORT_RUNNING_TEXT);
  try {
    const stored = await store.importAudioFiles(files);
    effects.setStatus(stored.length > 0 ? importedText(stored.length) : IMPORT_NOTHING_FOUND_TEXT);
    if (stored.length > 0) effects.notifyImport(stored.length);
  } catch {
    effects.setStatus(IMPORT_INTERRUPTED_TEXT);
  }
  await reloadOffline(store, effects);
}
