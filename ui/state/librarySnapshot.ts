// The version-1 sync document and the rules a server's copy must meet before
// any of it may replace the library. The server is outside the program, so
// its answer is checked as a whole: one bad track rejects the snapshot.
import { YOUTUBE_THUMBNAIL_BASE } from '../catalog/endpoints';
import { videoThumbnailUrl } from '../catalog/youtubeIds';
import type { Playlist, Track } from './track';
import { FALLBACK_THUMB } from './track';

/** The version-1 sync document: the whole persisted library, fields in this order. */
export interface LibrarySnapshot {
  version: 1;
  favs: Track[];
  recent: Track[];
  playlists: Playlist[];
  region: string;
}

/** The snapshot of the given library state, its fields in the document's order. */
export function librarySnapshot(state: Pick<LibrarySnapshot, 'favs' | 'recent' | 'playlists' | 'region'>): LibrarySnapshot {
  return { version: 1, favs: state.favs, recent: state.recent, playlists: state.playlists, region: state.region };
}

const AUDIUS_ID = /^audius:[A-Za-z0-9_-]+$/;
const AUDIUS_THUMB = /^https:\/\/\S+$/;
const REGION_CODE = /^[A-Z]{2}$/;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function isValidTrack(value: unknown): value is Track {
  if (!isObject(value)) return false;
  const { id, title, artist, thumb } = value;
  if (typeof id !== 'string' || typeof title !== 'string' || typeof artist !== 'string' || typeof thumb !== 'string') {
    return false;
  }
  const hasSource = 'source' in value;
  const source = value.source;
  if (hasSource && source !== 'local' && source !== 'audius') return false;
  if (source === 'audius' && !AUDIUS_ID.test(id)) return false;
  if (thumb === FALLBACK_THUMB) return true;
  if (source === 'audius') return AUDIUS_THUMB.test(thumb);
  return thumb.startsWith(YOUTUBE_THUMBNAIL_BASE + '/');
}

function isValidTrackList(value: unknown): value is Track[] {
  return Array.isArray(value) && value.every(isValidTrack);
}

function isValidPlaylist(value: unknown): value is Playlist {
  return isObject(value) && typeof value.id === 'string' && typeof value.name === 'string' && isValidTrackList(value.tracks);
}

export function isValidSnapshot(value: unknown): value is LibrarySnapshot {
  return (
    isObject(value) &&
    value.version === 1 &&
    typeof value.region === 'string' &&
    REGION_CODE.test(value.region) &&
    isValidTrackList(value.favs) &&
    isValidTrackList(value.recent) &&
    Array.isArray(value.playlists) &&
    value.playlists.every(isValidPlaylist)
  );
}

/**
 * The copy of a track that a save sends. The rules above accept artwork only
 * on YouTube's thumbnail host, but the library holds tracks with other
 * artwork: an artist page gives each song the catalogue's own picture, a Data
 * API answer may name any address, and stored lists may hold a cover address
 * of an older version. A YouTube track then carries the thumbnail of its
 * video, any other track the program's icon, so the server takes the state.
 * A track no artwork can make acceptable (a source the rules refuse, such as
 * "commons") yields null: sent, it would make the server refuse the whole
 * library.
 */
export function sendableTrack(track: Track): Track | null {
  // Stored lists are not checked on load, so the record may be anything a
  // Track is not declared to be (no thumb, a source of null).
  const stored: unknown = track;
  if (isValidTrack(stored)) return track;
  const thumb = track.source === undefined ? videoThumbnailUrl(track.id) : FALLBACK_THUMB;
  const mended = { ...track, thumb };
  return isValidTrack(mended) ? mended : null;
}

function sendableTracks(tracks: Track[]): Track[] {
  return tracks.flatMap((track) => sendableTrack(track) ?? []);
}

/** The snapshot as a save sends it: every track in the form the rules accept; the library itself is not changed. */
export function sendableSnapshot(snapshot: LibrarySnapshot): LibrarySnapshot {
  return {
    version: 1,
    favs: sendableTracks(snapshot.favs),
    recent: sendableTracks(snapshot.recent),
    playlists: snapshot.playlists.map((playlist) => ({ ...playlist, tracks: sendableTracks(playlist.tracks) })),
    region: snapshot.region,
  };
}
