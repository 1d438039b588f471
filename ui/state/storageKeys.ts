// Every key the UI keeps in the webview's storage, in one place. The entries
// of PERSISTENT_VALUES are JSON values with a default that are written back
// as soon as their owner exists; the others are read and written directly by
// their owners.
import type { Playlist, Track } from './track';

export interface PersistentValueSpec<T> {
  key: string;
  defaultValue: T;
}

function persistent<T>(key: string, defaultValue: T): PersistentValueSpec<T> {
  return { key, defaultValue };
}

// Local storage: persistent values.
export const FAVS = persistent<Track[]>('favs', []);
export const RECENT = persistent<Track[]>('recent', []);
export const PLAYLISTS = persistent<Playlist[]>('playlists', []);
export const REGION = persistent<string>('region', 'DE');
export const SYNC_ENDPOINT = persistent<string>('keloSyncEndpoint', '');
export const LOCAL_VIDEO_VISIBLE = persistent<boolean>('keloLocalVideoVisible', true);
export const NOW_PLAYING_OPEN = persistent<boolean>('keloNowPlayingOpen', true);
export const STUDIO_SIDEBAR = persistent<boolean>('keloStudioSidebar', true);
/** Imported files play at their stored ReplayGain track gain ("Lautstärke angleichen"). */
export const EVEN_LOUDNESS = persistent<boolean>('keloEvenLoudness', false);

export const PERSISTENT_VALUES = [
  FAVS,
  RECENT,
  PLAYLISTS,
  REGION,
  SYNC_ENDPOINT,
  LOCAL_VIDEO_VISIBLE,
  NOW_PLAYING_OPEN,
  STUDIO_SIDEBAR,
  EVEN_LOUDNESS,
] as const;

// Local storage: plain entries.
/** Plain text (not JSON), never written by the UI; absent reads as empty. */
export const DATA_API_KEY_KEY = 'ytKey';
/** Plain text: the name of the audio output last chosen in the shell; absent or empty is the default output. */
export const AUDIO_OUTPUT_KEY = 'keloAudioOutput';
/** Plain text (not JSON), written only by the ListenBrainz settings; never shown in an error. */
export const LISTENBRAINZ_TOKEN_KEY = 'keloListenBrainzToken';
/** Plain text: the ListenBrainz server's address; absent or empty is the public service. */
export const LISTENBRAINZ_SERVER_KEY = 'keloListenBrainzServer';
/** "1" while the server has refused the stored token; removed when the token changes. */
export const LISTENBRAINZ_TOKEN_REFUSED_KEY = 'keloListenBrainzTokenRefused';
/** JSON list of listens not yet sent, oldest first. */
export const LISTENBRAINZ_QUEUE_KEY = 'keloListenBrainzQueue';
/** Prefix of every response-cache entry; the rest of the key is the entry key. */
export const CACHE_KEY_PREFIX = 'cache:';
/**
 * JSON record of the player's queue, current track, position, modes and
 * volume, so the next start takes up where this run left off; absent or
 * unreadable means an empty queue.
 */
export const PLAYBACK_SESSION_KEY = 'keloPlaybackSession';

// Session storage.
/** Plain text: the last submitted search. */
export const LAST_QUERY_SESSION_KEY = 'lastQ';
/** JSON list of tracks: the last search results. */
export const SEARCH_RESULTS_SESSION_KEY = 'keloSearchResultsV2';
/** JSON list of artist hits. */
export const ARTIST_RESULTS_SESSION_KEY = 'keloArtistResults';

// IndexedDB.
export const LOCAL_AUDIO_DB_NAME = 'kelo-library';
export const LOCAL_AUDIO_DB_VERSION = 2;
export const LOCAL_AUDIO_STORE_NAME = 'audio';
/** Records of `trackId`, lyrics found online and the timing nudge; since version 2. */
export const LYRICS_STORE_NAME = 'lyrics';
