// The catalogue operations the home and artist pages use, gathered so a test
// can hand a page its own.
import type { ArtistHit } from '../../catalog/artistHits';
import { loadArtistPage, type ArtistPage } from '../../catalog/artistPage';
import { searchDataApi } from '../../catalog/dataApi';
import { hasDataApiKey } from '../../catalog/dataApiKey';
import { searchSongsAndVideos } from '../../catalog/musicSearch';
import type { Track } from '../../state/track';

export interface PageCatalog {
  hasDataApiKey(): boolean;
  searchDataApi(query: string, signal: AbortSignal): Promise<Track[]>;
  searchSongsAndVideos(query: string): Promise<Track[]>;
  loadArtistPage(name: string, hit?: ArtistHit | null): Promise<ArtistPage | null>;
}

export const livePageCatalog: PageCatalog = {
  hasDataApiKey: () => hasDataApiKey(),
  searchDataApi: (query, signal) => searchDataApi(query, signal),
  searchSongsAndVideos,
  loadArtistPage,
};

/**
 * The track search for a name: the Data API when a key is stored (stopped by
 * the signal), YouTube Music otherwise (which cannot be stopped, so callers
 * drop its late answer themselves).
 */
export function searchTracksFor(catalog: PageCatalog, name: string, signal: AbortSignal): Promise<Track[]> {
  return catalog.hasDataApiKey() ? catalog.searchDataApi(name, signal) : catalog.searchSongsAndVideos(name);
}
