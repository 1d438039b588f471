// The catalogue operations the search page uses, gathered so a test can hand
// the page its own.
import type { ArtistHit } from '../../catalog/artistHits';
import { searchDataApi } from '../../catalog/dataApi';
import { catalogErrorText } from '../../catalog/dataApiErrors';
import { hasDataApiKey } from '../../catalog/dataApiKey';
import { searchArtists, searchSongsAndVideos } from '../../catalog/musicSearch';
import { parseYouTubeLink } from '../../catalog/youtubeLinks';
import type { Track } from '../../state/track';

export interface SearchCatalog {
  parseYouTubeLink(text: string): Track | null | undefined;
  hasDataApiKey(): boolean;
  searchDataApi(query: string, signal: AbortSignal): Promise<Track[]>;
  searchSongsAndVideos(query: string): Promise<Track[]>;
  searchArtists(query: string): Promise<ArtistHit[]>;
  catalogErrorText(error: unknown): string;
}

export const liveSearchCatalog: SearchCatalog = {
  parseYouTubeLink,
  hasDataApiKey: () => hasDataApiKey(),
  searchDataApi: (query, signal) => searchDataApi(query, signal),
  searchSongsAndVideos,
  searchArtists,
  catalogErrorText,
};
