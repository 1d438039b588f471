// A pasted link names a video by its id alone. When the library already
// holds that video, its stored record (real title, artist, cover) is played
// instead of the link recognizer's placeholder, so the history keeps what
// we know about it.
import type { Playlist, Track } from '../../state/track';

export interface StoredTracks {
  readonly favs: readonly Track[];
  readonly recent: readonly Track[];
  readonly playlists: readonly Playlist[];
}

/** The stored YouTube record with the link's id (favourites, then history, then playlists), or the link's own track. */
export function storedLinkTrack(linked: Track, stored: StoredTracks): Track {
  // Only YouTube records: an imported or other-source track never stands in for a video.
  const sameVideo = (track: Track) => track.id === linked.id && track.source === undefined;
  return (
    stored.favs.find(sameVideo) ??
    stored.recent.find(sameVideo) ??
    stored.playlists.flatMap((playlist) => playlist.tracks).find(sameVideo) ??
    linked
  );
}
