// Outside addresses the shell talks to. A test build may replace them with
// loopback fakes through CMake options; a release build has no override.
#pragma once

namespace kelo::endpoints {

#ifndef KELO_YOUTUBE_WEB_ORIGIN
#define KELO_YOUTUBE_WEB_ORIGIN "https://www.youtube.com"
#endif
#ifndef KELO_YOUTUBE_MUSIC_ORIGIN
#define KELO_YOUTUBE_MUSIC_ORIGIN "https://music.youtube.com"
#endif
#ifndef KELO_UPDATE_MANIFEST_URL
#define KELO_UPDATE_MANIFEST_URL "https://updates.kelo-deved.de/latest.json"
#endif
// The page's default ListenBrainz server; the page talks to it directly
// (the user may name another server speaking the same API).
#ifndef KELO_LISTENBRAINZ_API_ORIGIN
#define KELO_LISTENBRAINZ_API_ORIGIN "https://api.listenbrainz.org"
#endif

inline constexpr const char* YOUTUBE_WEB_ORIGIN = KELO_YOUTUBE_WEB_ORIGIN;
inline constexpr const char* YOUTUBE_MUSIC_ORIGIN = KELO_YOUTUBE_MUSIC_ORIGIN;
inline constexpr const char* UPDATE_MANIFEST_URL = KELO_UPDATE_MANIFEST_URL;
inline constexpr const char* LISTENBRAINZ_API_ORIGIN = KELO_LISTENBRAINZ_API_ORIGIN;

}  // namespace kelo::endpoints
