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

inline constexpr const char* YOUTUBE_WEB_ORIGIN = KELO_YOUTUBE_WEB_ORIGIN;
inline constexpr const char* YOUTUBE_MUSIC_ORIGIN = KELO_YOUTUBE_MUSIC_ORIGIN;
inline constexpr const char* UPDATE_MANIFEST_URL = KELO_UPDATE_MANIFEST_URL;

}  // namespace kelo::endpoints
