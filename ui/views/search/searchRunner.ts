// One catalogue search at a time: starting a search cancels the one before,
// and every answer, error and end of searching is applied only while its
// search is still the current one. The YouTube Music searches cannot be
// stopped in flight, so their late answers are dropped here.
import type { Track } from '../../state/track';
import type { ArtistHit } from '../../catalog/artistHits';
import type { SearchCatalog } from './searchCatalog';

export const SEARCH_TIMEOUT_MS = 10_000;
export const SEARCH_TIMEOUT_TEXT = 'Die Suche dauert zu lange. Versuche es erneut.';

export interface SearchViewState {
  results: Track[];
  artistHits: ArtistHit[];
  searching: boolean;
  searched: boolean;
  error: string;
  artistsFailed: boolean;
}

export interface SearchRunnerDeps extends SearchCatalog {
  playList(tracks: Track[], startIndex: number): void;
  /** The library's own record of a linked video, or the given track. */
  storedLinkTrack(linked: Track): Track;
  storeSearchResults(text: string, results: Track[]): void;
  storeArtistHits(hits: ArtistHit[]): void;
  /** Applies a change of the view's state. */
  update(patch: Partial<SearchViewState>): void;
}

export interface SearchRunner {
  run(text: string): Promise<void>;
  /** Cancels the running search and forgets it; its answers never reach the view, which stops searching. */
  cancel(): void;
}

type Outcome<T> = { ok: true; value: T } | { ok: false; error: unknown };

/** Starts the work at once and waits for its outcome; a synchronous throw counts as a failure. */
function settle<T>(start: () => Promise<T>): Promise<Outcome<T>> {
  let started: Promise<T>;
  try {
    started = start();
  } catch (error) {
    started = Promise.reject(error);
  }
  return started.then(
      (value) => ({ ok: true as const, value }),
      (error: unknown) => ({ ok: false as const, error }),
    );
}

export function createSearchRunner(deps: SearchRunnerDeps): SearchRunner {
  let running: AbortController | null = null;

  function cancel(): void {
    if (running === null) return;
    running.abort();
    running = null;
    // The cancelled search never ends itself in the view, so a cancel that
    // starts no new search (a route without a query) would leave the status
    // line showing a search that no longer runs.
    deps.update({ searching: false });
  }

  async function run(text: string): Promise<void> {
    const query = text.trim();
    if (query === '') return;
    cancel();
    deps.update({ error: '', results: [], artistHits: [], artistsFailed: false });

    const parsed = deps.parseYouTubeLink(text);
    if (parsed) {
      const linked = deps.storedLinkTrack(parsed);
      deps.update({ searching: false, searched: true, results: [linked] });
      deps.playList([linked], 0);
      return;
    }

    const handle = new AbortController();
    running = handle;
    const isCurrent = () => running === handle;
    deps.update({ searching: true, searched: true });

    const timer = setTimeout(() => {
      handle.abort();
      if (isCurrent()) deps.update({ searching: false, error: SEARCH_TIMEOUT_TEXT });
    }, SEARCH_TIMEOUT_MS);

    try {
      const useDataApi = deps.hasDataApiKey();
      const [tracks, artists] = await Promise.all([
        settle(() => (useDataApi ? deps.searchDataApi(query, handle.signal) : deps.searchSongsAndVideos(query))),
        settle(async () => {
          const hits = await deps.searchArtists(query);
          if (!handle.signal.aborted) {
            deps.update({ artistHits: hits });
            deps.storeArtistHits(hits);
          }
          return hits;
        }),
      ]);
      if (handle.signal.aborted) return;
      if (!artists.ok) deps.update({ artistsFailed: true });
      const artistsFound = artists.ok && artists.value.length > 0;
      if (!tracks.ok && !artistsFound) {
        if (isCurrent()) deps.update({ error: deps.catalogErrorText(tracks.error) });
        return;
      }
      const results = tracks.ok ? tracks.value : [];
      deps.update({ results });
      deps.storeSearchResults(text, results);
    } finally {
      clearTimeout(timer);
      if (isCurrent()) deps.update({ searching: false });
    }
  }

  return { run, cancel };
}
