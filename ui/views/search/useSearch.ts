// The search page's state: started from the session entries, driven by the
// search runner, and searched again whenever the route hands over a query.
import { useEffect, useRef, useState } from 'react';
import { browserSessionStorage } from '../../state/webStorage';
import { createSearchRunner, type SearchRunner, type SearchViewState } from './searchRunner';
import type { SearchCatalog } from './searchCatalog';
import { clearStoredSearch, readStoredSearch, storeArtistHits, storeSearchResults } from './searchSession';
import type { Track } from '../../state/track';
import { storedLinkTrack, type StoredTracks } from './storedLinkTrack';

export interface SearchControls {
  fieldText: string;
  setFieldText(text: string): void;
  state: SearchViewState;
  runSearch(text: string): void;
  clear(): void;
}

export function useSearch(
  catalog: SearchCatalog,
  playList: (tracks: Track[], startIndex: number) => void,
  submittedQuery: string | undefined,
  revision: number | undefined,
  stored: StoredTracks,
): SearchControls {
  const session = browserSessionStorage();
  const [initial] = useState(() => readStoredSearch(session));
  const [fieldText, setFieldText] = useState(initial.lastQuery);
  const [state, setState] = useState<SearchViewState>({
    results: initial.results,
    artistHits: initial.artistHits,
    searching: false,
    searched: false,
    error: '',
    artistsFailed: false,
  });
  const playListRef = useRef(playList);
  playListRef.current = playList;
  const storedRef = useRef(stored);
  storedRef.current = stored;

  const runnerRef = useRef<SearchRunner | null>(null);
  if (runnerRef.current === null) {
    runnerRef.current = createSearchRunner({
      ...catalog,
      playList: (tracks, index) => playListRef.current(tracks, index),
      storedLinkTrack: (linked) => storedLinkTrack(linked, storedRef.current),
      storeSearchResults: (text, results) => storeSearchResults(session, text, results),
      storeArtistHits: (hits) => storeArtistHits(session, hits),
      update: (patch) => setState((before) => ({ ...before, ...patch })),
    });
  }
  const runner = runnerRef.current;

  useEffect(() => {
    if (submittedQuery) {
      setFieldText(submittedQuery);
      void runner.run(submittedQuery);
    }
    return () => runner.cancel();
  }, [runner, submittedQuery, revision]);

  return {
    fieldText,
    setFieldText,
    state,
    runSearch: (text) => void runner.run(text),
    clear: () => {
      runner.cancel();
      setFieldText('');
      setState({ results: [], artistHits: [], searching: false, searched: false, error: '', artistsFailed: false });
      clearStoredSearch(session);
    },
  };
}
