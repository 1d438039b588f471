// What the search page shows for its state: the filter chips' rules, the
// local matches, the artist entries and the empty state.
import type { Track } from '../../state/track';
import { groupTracksByArtist, normalizeArtistName } from '../artistNames';
import type { ArtistHit } from '../../catalog/artistHits';

export type SearchFilter = 'all' | 'songs' | 'artists' | 'videos' | 'offline';

export const SEARCH_FILTERS: ReadonlyArray<{ filter: SearchFilter; caption: string }> = [
  { filter: 'all', caption: 'Alle' },
  { filter: 'songs', caption: 'Songs' },
  { filter: 'artists', caption: 'Künstler' },
  { filter: 'videos', caption: 'Videos' },
  { filter: 'offline', caption: 'Auf diesem Gerät' },
];

/** Artist buttons shown under the filter "all"; "artists" shows every entry. */
export const ARTISTS_SHOWN_UNDER_ALL = 5;

export function catalogRowsFor(filter: SearchFilter, results: readonly Track[]): Track[] {
  switch (filter) {
    case 'all':
      return [...results];
    case 'songs':
      return results.filter((track) => track.kind !== 'video');
    case 'videos':
      return results.filter((track) => track.kind === 'video' || track.video === true);
    default:
      return [];
  }
}

export function localRowsFor(filter: SearchFilter, localMatches: readonly Track[]): Track[] {
  switch (filter) {
    case 'all':
    case 'offline':
      return [...localMatches];
    case 'songs':
      return localMatches.filter((track) => !track.video);
    case 'videos':
      return localMatches.filter((track) => track.video === true);
    default:
      return [];
  }
}

export function shownArtistEntries<T>(filter: SearchFilter, entries: readonly T[]): T[] {
  if (filter === 'all') return entries.slice(0, ARTISTS_SHOWN_UNDER_ALL);
  if (filter === 'artists') return [...entries];
  return [];
}

/** Imported tracks whose title, artist or album contains the typed text, ignoring case. */
export function localMatchesFor(fieldText: string, offline: readonly Track[]): Track[] {
  const needle = fieldText.trim().toLowerCase();
  if (needle === '') return [];
  return offline.filter((track) =>
    [track.title, track.artist, track.album ?? ''].some((value) => value.toLowerCase().includes(needle)),
  );
}

export interface ArtistEntry {
  name: string;
  tracks: Track[];
  hit?: ArtistHit;
}

/**
 * Artist hits first (each with the tracks of the result group of its name),
 * then the result groups no hit claimed, matches of the query first.
 */
export function artistEntriesFor(
  hits: readonly ArtistHit[],
  localMatches: readonly Track[],
  results: readonly Track[],
  query: string,
): ArtistEntry[] {
  const groups = groupTracksByArtist([...localMatches, ...results], query);
  const entries: ArtistEntry[] = [];
  for (const hit of hits) {
    const key = normalizeArtistName(hit.name);
    const at = groups.findIndex((group) => group.key === key);
    const tracks = at >= 0 ? groups.splice(at, 1)[0].tracks : [];
    entries.push({ name: hit.name, tracks, hit });
  }
  for (const group of groups) entries.push({ name: group.name, tracks: group.tracks });
  return entries;
}

export interface EmptyStateInput {
  searching: boolean;
  error: string;
  searched: boolean;
  filter: SearchFilter;
  catalogRowCount: number;
  localRowCount: number;
  artistEntryCount: number;
  artistsFailed: boolean;
}

export const NO_MATCHES_TEXT = 'Keine Treffer für diesen Filter.';
export const ARTISTS_UNREACHABLE_TEXT = 'Künstlerdaten sind gerade nicht erreichbar.';

/** The empty state's text, or null when it is not shown. */
export function emptyStateText(input: EmptyStateInput): string | null {
  const shown =
    !input.searching &&
    input.error === '' &&
    (input.searched || input.filter !== 'all') &&
    input.catalogRowCount === 0 &&
    input.localRowCount === 0 &&
    (input.filter === 'songs' || input.filter === 'videos' || input.filter === 'offline' || input.artistEntryCount === 0);
  if (!shown) return null;
  return input.filter === 'artists' && input.artistsFailed ? ARTISTS_UNREACHABLE_TEXT : NO_MATCHES_TEXT;
}
