// Every outside address the UI talks to. A test build may replace any of them
// at build time (KELO_TEST_ENDPOINTS, see vite.config.ts), and the test build
// of the program at run time (KELO_TEST_PAGE_SETTINGS); a release build has
// no run-time override.
import { shellTestSettings } from '../shell/testSettings';

declare const __KELO_ENDPOINT_OVERRIDES__: Record<string, string>;

const overrides: Record<string, string> = {
  ...(typeof __KELO_ENDPOINT_OVERRIDES__ === 'object' && __KELO_ENDPOINT_OVERRIDES__ !== null ? __KELO_ENDPOINT_OVERRIDES__ : {}),
  ...shellTestSettings().endpoints,
};

function endpoint(name: string, publicValue: string): string {
  return overrides[name] ?? publicValue;
}

export const YOUTUBE_WEB_ORIGIN = endpoint('YOUTUBE_WEB_ORIGIN', 'https://www.youtube.com');
export const YOUTUBE_MUSIC_ORIGIN = endpoint('YOUTUBE_MUSIC_ORIGIN', 'https://music.youtube.com');
export const YOUTUBE_SHORT_LINK_HOST = endpoint('YOUTUBE_SHORT_LINK_HOST', 'youtu.be');
export const YOUTUBE_BARE_HOST = endpoint('YOUTUBE_BARE_HOST', 'youtube.com');
export const YOUTUBE_MOBILE_HOST = endpoint('YOUTUBE_MOBILE_HOST', 'm.youtube.com');
export const YOUTUBE_DATA_API_BASE = endpoint('YOUTUBE_DATA_API_BASE', 'https://www.googleapis.com/youtube/v3');
export const YOUTUBE_THUMBNAIL_BASE = endpoint('YOUTUBE_THUMBNAIL_BASE', 'https://i.ytimg.com');
export const YOUTUBE_IFRAME_API_URL = endpoint('YOUTUBE_IFRAME_API_URL', 'https://www.youtube.com/iframe_api');
export const LRCLIB_SEARCH_URL = endpoint('LRCLIB_SEARCH_URL', 'https://lrclib.net/api/search');
export const COMMONS_UPLOAD_ORIGIN = endpoint('COMMONS_UPLOAD_ORIGIN', 'https://upload.wikimedia.org');
export const UPDATE_MANIFEST_URL = endpoint('UPDATE_MANIFEST_URL', 'https://updates.kelo-deved.de/latest.json');
export const LISTENBRAINZ_API_ORIGIN = endpoint('LISTENBRAINZ_API_ORIGIN', 'https://api.listenbrainz.org');
