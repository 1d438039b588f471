// The search page: imported tracks, catalogue tracks and artists for one
// text, narrowed by the filter chips. A pasted YouTube link plays at once.
import { useState, type FormEvent } from 'react';
import { IconSearch, IconX } from '@tabler/icons-react';
import type { ArtistHit } from '../../catalog/artistHits';
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { usePlayer } from '../../player/PlayerProvider';
import { artistNamesOf } from '../artistNames';
import { TrackList } from '../library/TrackList';
import { liveSearchCatalog, type SearchCatalog } from './searchCatalog';
import {
  artistEntriesFor,
  catalogRowsFor,
  emptyStateText,
  localMatchesFor,
  localRowsFor,
  SEARCH_FILTERS,
  shownArtistEntries,
  type SearchFilter,
} from './searchFilters';
import { useSearch } from './useSearch';
import { Cover } from '../Cover';
import { iconLabel } from '../iconLabel';

export interface SearchViewProps {
  lib: Library;
  submittedQuery?: string;
  revision?: number;
  openArtist: (label: string, seed: Track[], hit?: ArtistHit) => void;
  catalog?: SearchCatalog;
}

export function SearchView({ lib, submittedQuery, revision, openArtist, catalog = liveSearchCatalog }: SearchViewProps) {
  const { playList } = usePlayer();
  const { fieldText, setFieldText, state, runSearch, clear } = useSearch(catalog, playList, submittedQuery, revision, lib);
  const [filter, setFilter] = useState<SearchFilter>('all');

  const localMatches = localMatchesFor(fieldText, lib.offline);
  const artistEntries = artistEntriesFor(state.artistHits, localMatches, state.results, fieldText);
  const catalogRows = catalogRowsFor(filter, state.results);
  const localRows = localRowsFor(filter, localMatches);
  const shownArtists = shownArtistEntries(filter, artistEntries);
  const emptyText = emptyStateText({
    searching: state.searching,
    error: state.error,
    searched: state.searched,
    filter,
    catalogRowCount: catalogRows.length,
    localRowCount: localRows.length,
    artistEntryCount: artistEntries.length,
    artistsFailed: state.artistsFailed,
  });
  const toArtistOf = (track: Track) => openArtist(artistNamesOf(track)[0], [track], undefined);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    runSearch(fieldText);
  };

  return (
    <div className="page search-page">
      <header className="head">
        <h1>Suche</h1>
      </header>
      <form className="search glass catalog-search" role="search" onSubmit={submit}>
        <button type="submit" className="icon" {...iconLabel('Suchen')}>
          <IconSearch aria-hidden />
        </button>
        <input
          value={fieldText}
          onChange={(event) => setFieldText(event.target.value)}
          aria-label="Musik suchen"
          placeholder="Songs, Künstler oder YouTube-Link"
        />
        {fieldText !== '' && (
          <button type="button" className="icon" {...iconLabel('Leeren')} onClick={clear}>
            <IconX aria-hidden />
          </button>
        )}
      </form>
      <p className="muted hint">Titel, Künstler und deine importierte Musik.</p>
      <div className="chips" role="group" aria-label="Suchfilter">
        {SEARCH_FILTERS.map(({ filter: value, caption }) => (
          <button key={value} type="button" className="chip" aria-pressed={filter === value} onClick={() => setFilter(value)}>
            {caption}
          </button>
        ))}
      </div>
      {state.searching && (
        <p className="muted" role="status">
          Suche läuft…
        </p>
      )}
      {state.error !== '' && (
        <p className="err" role="alert">
          {state.error}
        </p>
      )}
      {emptyText !== null && (
        <p className="muted" role="status">
          {emptyText}
        </p>
      )}
      {shownArtists.length > 0 && (
        <section className="search-artists">
          <h2>Künstler</h2>
          <div className="artist-results">
            {shownArtists.map((entry) => (
              <button
                key={entry.hit ? `hit:${entry.hit.id}` : `group:${entry.name}`}
                type="button"
                className="artist-result"
                onClick={() => openArtist(entry.name, entry.tracks, entry.hit)}
              >
                {entry.hit?.image && <Cover src={entry.hit.image} loading="lazy" />}
                <span>{entry.name}</span>
                <span aria-hidden="true">↗</span>
              </button>
            ))}
          </div>
        </section>
      )}
      {localRows.length > 0 && (
        <section className="search-local">
          <h2>Auf diesem Gerät</h2>
          <TrackList tracks={localRows} lib={lib} onArtist={toArtistOf} />
        </section>
      )}
      <TrackList tracks={catalogRows} lib={lib} onArtist={toArtistOf} />
    </div>
  );
}
