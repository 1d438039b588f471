// What a list page shows for its route.
import type { Playlist, Track } from '../../state/track';
import type { ListRoute } from '../shell/route';

export interface ListSource {
  favs: readonly Track[];
  recent: readonly Track[];
  playlists: readonly Playlist[];
}

export interface ListContent {
  heading: string;
  tracks: readonly Track[];
  /** The playlist shown, when the route names one that exists. */
  playlist: Playlist | null;
}

export const EMPTY_LIST_TEXT = 'Hier ist noch nichts. Such dir Songs und tipp auf das Herz oder „Zur Playlist“.';

export function listContent(route: ListRoute, source: ListSource, chartTracks: readonly Track[]): ListContent {
  switch (route.kind) {
    case 'fav':
      return { heading: 'Lieblingssongs', tracks: source.favs, playlist: null };
    case 'recent':
      return { heading: 'Zuletzt gehört', tracks: source.recent, playlist: null };
    case 'charts':
      return { heading: 'Gerade angesagt', tracks: chartTracks, playlist: null };
    case 'playlist': {
      const playlist = source.playlists.find((p) => p.id === route.id) ?? null;
      return { heading: playlist ? playlist.name : 'Playlist', tracks: playlist ? playlist.tracks : [], playlist };
    }
  }
}

export function deletePlaylistQuestion(name: string): string {
  return `Playlist „${name}“ löschen?`;
}
