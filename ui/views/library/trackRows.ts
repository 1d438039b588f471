// What a track row shows. Stored copies of imported tracks carry only the
// placeholder picture; the imported record gives them their cover and tags.
import type { Track } from '../../state/track';
import { artistNamesOf } from '../artistNames';

// Every row of every list asks about the same `offline` list, which the
// library replaces and never changes in place: one index per list keeps a
// long list's rows from searching it row by row.
const importedIndexes = new WeakMap<readonly Track[], ReadonlyMap<string, Track>>();

export function importedById(offline: readonly Track[]): ReadonlyMap<string, Track> {
  let index = importedIndexes.get(offline);
  if (!index) {
    index = new Map(offline.map((track) => [track.id, track]));
    importedIndexes.set(offline, index);
  }
  return index;
}

export function withImportedRecords(rows: readonly Track[], offline: readonly Track[]): Track[] {
  if (offline.length === 0) return [...rows];
  const imported = importedById(offline);
  return rows.map((row) => imported.get(row.id) ?? row);
}

export const UNAVAILABLE_SOURCE_TEXT = 'Nicht mehr verfügbar';
export const MISSING_LOCAL_FILE_TEXT = 'Auf diesem Gerät nicht verfügbar';

export function rowSubLine(track: Track, offline: readonly Track[]): string {
  if (track.source === 'audius') return UNAVAILABLE_SOURCE_TEXT;
  if (track.source === 'local' && !importedById(offline).has(track.id)) return MISSING_LOCAL_FILE_TEXT;
  return track.album ? `${track.artist} · ${track.album}` : track.artist;
}

export type RowMenuEntry = 'add' | 'artist' | 'remove';

export function rowMenuEntries(track: Track, hasOnArtist: boolean, hasOnRemove: boolean): RowMenuEntry[] {
  const entries: RowMenuEntry[] = ['add'];
  if (hasOnArtist && artistNamesOf(track).length > 0) entries.push('artist');
  if (hasOnRemove) entries.push('remove');
  return entries;
}

/** A copy of the list in random order (Fisher–Yates), leaving the input as it is. */
export function shuffledCopy<T>(items: readonly T[], random: () => number = Math.random): T[] {
  const copy = [...items];
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}
