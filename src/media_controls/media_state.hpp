// What the page reports about its player, as the desktop's media controls
// show it. Platform-free: MPRIS on Linux (src/platform/gtk/mpris_service.cpp)
// reads the same record a Windows port would hand to its own controls.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "media_controls/cover_image.hpp"

namespace kelo::media_controls {

// The page's command that reports the player's state.
inline constexpr std::string_view UPDATE_COMMAND = "media_controls_update";

// Longest texts kept, in code points; longer ones are cut. A title is never
// refused for its length: the desktop would go on showing the old track.
inline constexpr std::size_t MAX_TEXT_CODE_POINTS = 512;
// Track ids of the program are YouTube ids and generated ids of imported
// files; anything longer is not one of ours.
inline constexpr std::size_t MAX_TRACK_ID_BYTES = 256;
// Cover addresses the desktop may fetch: http(s) only, of a sane length.
inline constexpr std::size_t MAX_COVER_URL_BYTES = 2048;

struct TrackInfo {
  std::string id;  // empty: no current track
  std::string title;
  std::string artist;
  std::string album;     // empty when unknown
  std::string coverUrl;  // an absolute http(s) address, or empty
  CoverImage coverImage;  // the picture of a data: address instead (imported tracks)
  std::int64_t lengthUs = 0;  // 0 while unknown
  bool youtube = false;  // plays in the embedded YouTube player

  bool operator==(const TrackInfo&) const = default;
};

enum class PlaybackStatus { Stopped, Playing, Paused };

struct MediaState {
  TrackInfo track;
  bool playing = false;
  std::int64_t positionUs = 0;  // at the time of the report
  bool canGoNext = false;
  bool canGoPrevious = false;
  // The position jumped (a seek or a restart) rather than running on.
  bool seeked = false;

  bool operator==(const MediaState&) const = default;

  bool hasTrack() const { return !track.id.empty(); }
  PlaybackStatus status() const {
    if (!hasTrack()) return PlaybackStatus::Stopped;
    return playing ? PlaybackStatus::Playing : PlaybackStatus::Paused;
  }
  bool canPlay() const { return hasTrack(); }
  bool canPause() const { return hasTrack(); }
  bool canSeek() const { return hasTrack() && track.lengthUs > 0; }
};

std::string_view statusName(PlaybackStatus status);

// The failure sentence of a report the shell refuses.
inline constexpr std::string_view INVALID_REPORT = "Der Wiedergabezustand ist ungültig.";

// Reads the arguments of media_controls_update after the bridge has checked
// their presence and types. Texts are cut to their limits, a cover address
// that is not http(s) is dropped unless it is the data: address of a
// checked JPEG or PNG picture (kept as `coverImage`), a position past a known length is held at
// the end; without a track id the report means "no current track" and its
// other track fields are ignored. Refused (INVALID_REPORT): a track id that
// is too long or holds control characters.
std::variant<MediaState, std::string> readMediaState(const nlohmann::json& args);

// `text` (well-formed UTF-8) cut to at most `maxCodePoints` code points.
std::string cutToCodePoints(std::string_view text, std::size_t maxCodePoints);

}  // namespace kelo::media_controls
