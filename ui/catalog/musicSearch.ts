import type { Track } from '../state/track';
import { artistHitsFromShelves, type ArtistHit } from './artistHits';
import { musicSearch, type InnerTubeRequests } from './innertubeRequests';
import { readMusicSearchAnswer, type MusicShelf } from './readMusicSearchAnswer';
import { mergeSongsAndVideos } from './songAndVideoMerge';

// The YouTube Music searches the views use: songs and videos merged into
// tracks, and artists. Results are not cached; every call asks again.

export type { ArtistHit } from './artistHits';
export { artistMatchKey } from './artistHits';

export interface MusicSearches {
  searchSongsAndVideos(query: string): Promise<Track[]>;
  searchArtists(query: string): Promise<ArtistHit[]>;
}

export function makeMusicSearches(requests: Pick<InnerTubeRequests, 'musicSearch'>): MusicSearches {
  async function searchShelves(query: string, filter: 'song' | 'video' | 'artist'): Promise<MusicShelf[]> {
    const read = readMusicSearchAnswer(await requests.musicSearch(query, filter));
    if (!read.ok) throw new Error(read.error);
    return read.value;
  }

  return {
    async searchSongsAndVideos(query) {
      const [videos, songs] = await Promise.allSettled([searchShelves(query, 'video'), searchShelves(query, 'song')]);
      if (videos.status === 'rejected' && songs.status === 'rejected') throw videos.reason;
      return mergeSongsAndVideos(
        songs.status === 'fulfilled' ? songs.value : null,
        videos.status === 'fulfilled' ? videos.value : null,
      );
    },

    async searchArtists(query) {
      return artistHitsFromShelves(await searchShelves(query, 'artist'));
    },
  };
}

const sharedSearches = makeMusicSearches({ musicSearch });

export const searchSongsAndVideos = sharedSearches.searchSongsAndVideos;
export const searchArtists = sharedSearches.searchArtists;
