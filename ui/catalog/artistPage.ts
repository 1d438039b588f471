import type { Track } from '../state/track';
import { artistMatchKey, type ArtistHit } from './artistHits';
import { musicBrowse, type InnerTubeRequests } from './innertubeRequests';
import { searchArtists, type MusicSearches } from './musicSearch';
import {
  artistPageTracks,
  readArtistPageAnswer,
  readPlaylistShelfEntries,
  sectionEntries,
  type ArtistPageAnswer,
} from './readArtistPage';
import type { MusicListItem } from './readMusicListItem';

// An artist's page for the profile view: picture, description and songs,
// the songs taken from the artist's complete song list when it can be had.

export interface ArtistPage {
  image?: string;
  description?: string;
  tracks: Track[];
}

export interface ArtistPageLoader {
  /** Null when no matching artist is found. */
  loadArtistPage(name: string, hit?: ArtistHit | null): Promise<ArtistPage | null>;
}

export const INVALID_ARTIST_ID_MESSAGE = 'Invalid artist id';

export function makeArtistPageLoader(
  requests: Pick<InnerTubeRequests, 'musicBrowse'>,
  searches: Pick<MusicSearches, 'searchArtists'>,
): ArtistPageLoader {
  /** The complete song list; null whenever it cannot be had, which the page never reports. */
  async function completeSongList(page: ArtistPageAnswer): Promise<MusicListItem[] | null> {
    if (!page.songList) return null;
    try {
      const answer = await requests.musicBrowse(page.songList.browseId, page.songList.params, true);
      return readPlaylistShelfEntries(answer);
    } catch {
      return null;
    }
  }

  return {
    async loadArtistPage(name, hit) {
      let artist = hit ?? undefined;
      if (!artist) {
        const key = artistMatchKey(name);
        artist = (await searches.searchArtists(name)).find((candidate) => artistMatchKey(candidate.name) === key);
        if (!artist) return null;
      }
      if (!artist.id.startsWith('UC')) throw new Error(INVALID_ARTIST_ID_MESSAGE);

      const read = readArtistPageAnswer(await requests.musicBrowse(artist.id, undefined, false));
      if (!read.ok) throw new Error(read.error);
      const page = read.value;

      const entries = (await completeSongList(page)) ?? sectionEntries(page.sections);
      const image = page.headerImage ?? artist.image;
      return {
        ...(image !== undefined ? { image } : {}),
        ...(page.description !== undefined ? { description: page.description } : {}),
        tracks: artistPageTracks(entries, name),
      };
    },
  };
}

export const loadArtistPage = makeArtistPageLoader({ musicBrowse }, { searchArtists }).loadArtistPage;
