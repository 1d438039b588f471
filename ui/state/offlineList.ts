// The offline list kept in step with the store after an import without
// reading every record again: the records the import has stored, read back
// by their ids and put into the list in the store's own order.
import { CoverPool } from './coverPool';
import type { Track } from './track';

/**
 * `list` (every stored track, in ascending order of their ids as the store
 * lists them) after an import of `importedIds`, whose records read back as
 * `readBack`: a read-back track takes its id's place, and an imported id
 * without a record (gone meanwhile) leaves the list, as a read of every
 * record would show it. A read-back track whose cover equals one the list
 * or an earlier read-back track holds comes as a copy that shares that
 * string: each record read brings a copy of its own.
 */
export function offlineAfterImport(list: readonly Track[], importedIds: readonly string[], readBack: readonly Track[]): Track[] {
  const covers = new CoverPool(list.map((track) => track.thumb));
  const readById = new Map(readBack.map((track) => [track.id, { ...track, thumb: covers.share(track.thumb) }]));
  const gone = new Set(importedIds.filter((id) => !readById.has(id)));
  // The store orders its string keys by UTF-16 code units, as `<` does.
  const added = [...readById.values()].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const merged: Track[] = [];
  let next = 0;
  for (const track of list) {
    while (next < added.length && added[next].id < track.id) merged.push(added[next++]);
    if (next < added.length && added[next].id === track.id) merged.push(added[next++]);
    else if (!gone.has(track.id)) merged.push(track);
  }
  while (next < added.length) merged.push(added[next++]);
  return merged;
}
