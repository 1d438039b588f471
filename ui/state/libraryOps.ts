// The library's list operations. Each builds new lists and leaves its inputs
// untouched; the order of every result is part of the contract the views and
// the sync snapshot rely on.
import { FALLBACK_THUMB, type Playlist, type Track } from './track';

/** Longest listening history a track start leaves behind. */
export const RECENT_LIMIT = 40;

const ID_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';
const ID_LENGTH = 8;

/**
 * The copy of a track that enters favourites, history or a playlist. An
 * imported file's cover is a data URL of several kilobytes; library lists keep
 * the program icon instead and views look the cover up in the offline list.
 */
export function toLibraryTrack(track: Track): Track {
  return track.source === 'local' ? { ...track, thumb: FALLBACK_THUMB } : track;
}

/** Eight characters from 0-9 and a-z; no check against existing ids. */
export function randomId(randomBytes: (count: number) => Uint8Array = cryptoRandomBytes): string {
  // 252 is the largest multiple of 36 below 256: rejecting bytes above it
  // keeps every character equally likely.
  let id = '';
  while (id.length < ID_LENGTH) {
    for (const byte of randomBytes(ID_LENGTH * 2)) {
      if (byte < 252 && id.length < ID_LENGTH) id += ID_ALPHABET[byte % 36];
    }
  }
  return id;
}

function cryptoRandomBytes(count: number): Uint8Array {
  return globalThis.crypto.getRandomValues(new Uint8Array(count));
}

export function isFav(favs: readonly Track[], track: Pick<Track, 'id'>): boolean {
  return favs.some((fav) => fav.id === track.id);
}

/**
 * Answers `isFav` for these favourites in constant time: every row of a long
 * list asks, and thousands of favourites searched row by row held each
 * scrolling frame for tens of milliseconds.
 */
export function favouriteCheck(favs: readonly Track[]): (track: Pick<Track, 'id'>) => boolean {
  const ids = new Set(favs.map((fav) => fav.id));
  return (track) => ids.has(track.id);
}

/** Removes every favourite with the track's id, or puts the track first. */
export function toggleFav(favs: readonly Track[], track: Track): Track[] {
  if (isFav(favs, track)) return favs.filter((fav) => fav.id !== track.id);
  return [toLibraryTrack(track), ...favs];
}

/** Appends the track to every playlist with that id that does not hold it yet. */
export function addTo(playlists: readonly Playlist[], playlistId: string, track: Track): Playlist[] {
  return playlists.map((playlist) =>
    playlist.id === playlistId && !playlist.tracks.some((t) => t.id === track.id)
      ? { ...playlist, tracks: [...playlist.tracks, toLibraryTrack(track)] }
      : playlist,
  );
}

export function createPlaylist(
  playlists: readonly Playlist[],
  name: string,
  track: Track | undefined,
  id: string = randomId(),
): Playlist[] {
  return [...playlists, { id, name, tracks: track ? [toLibraryTrack(track)] : [] }];
}

export function removePlaylist(playlists: readonly Playlist[], playlistId: string): Playlist[] {
  return playlists.filter((playlist) => playlist.id !== playlistId);
}

export function removeFrom(playlists: readonly Playlist[], playlistId: string, trackId: string): Playlist[] {
  return playlists.map((playlist) =>
    playlist.id === playlistId
      ? { ...playlist, tracks: playlist.tracks.filter((t) => t.id !== trackId) }
      : playlist,
  );
}

/** The started track first, any earlier entry of it dropped, cut to the history limit. */
export function recordTrackStart(recent: readonly Track[], track: Track): Track[] {
  return [toLibraryTrack(track), ...recent.filter((t) => t.id !== track.id)].slice(0, RECENT_LIMIT);
}
