/*
 * Turns the page's raw report into a MediaState that the rest of the media controls can use
 * without checking again. readMediaState refuses a bad track id outright, but repairs the other
 * fields: long texts are cut, unusable covers dropped and the position limited to a known length.
 * The helpers above it each handle one kind of value and keep no state.
 */
#include "media_controls/media_state.hpp"

#include <algorithm>
#include <cctype>

namespace kelo::media_controls {
namespace {

constexpr std::int64_t US_PER_MS = 1000;

// In UTF-8 the second and later bytes of a character have the top bits 10.
bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool hasControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char expected, char actual) { return std::tolower(static_cast<unsigned char>(actual)) == expected; });
}

// Only addresses the desktop can fetch on its own and that point nowhere on
// this machine's disk: http(s) with a host, nothing that would break a line.
std::string acceptedCoverUrl(std::string_view url) {
  if (url.size() > MAX_COVER_URL_BYTES || hasControlCharacters(url) || url.find(' ') != std::string_view::npos) {
    return {};
  }
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!startsWithNoCase(url, scheme)) continue;
    const auto rest = url.substr(scheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return {};
    return std::string(url);
  }
  return {};
}

std::string text(const nlohmann::json& args, const char* key) {
  return cutToCodePoints(args.at(key).get<std::string>(), MAX_TEXT_CODE_POINTS);
}

// The bridge has checked the range; a whole-valued float such as 3.0
// converts exactly.
std::int64_t millisecondsAsUs(const nlohmann::json& value) {
  // 3.0 becomes 3000. The largest unsigned 32-bit value gives about 4.3 * 10^12, far within 64
  // bits.
  return static_cast<std::int64_t>(value.get<double>()) * US_PER_MS;
}

}  // namespace

std::string_view statusName(PlaybackStatus status) {
  switch (status) {
    case PlaybackStatus::Playing: return "Playing";
    case PlaybackStatus::Paused: return "Paused";
    case PlaybackStatus::Stopped: return "Stopped";
  }
  return "Stopped";
}

// Counts the bytes that begin a character and cuts just before the one that would exceed the
// limit, so no character is split. "né!" cut to 2 stops at "!", and both bytes of "é" are kept.
std::string cutToCodePoints(std::string_view text, std::size_t maxCodePoints) {
  std::size_t codePoints = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isContinuationByte(static_cast<unsigned char>(text[i]))) continue;
    if (codePoints == maxCodePoints) return std::string(text.substr(0, i));
    ++codePoints;
  }
  return std::string(text);
}

std::variant<MediaState, std::string> readMediaState(const nlohmann::json& args) {
  MediaState state;
  const auto id = args.at("trackId").get<std::string>();
  if (id.size() > MAX_TRACK_ID_BYTES || hasControlCharacters(id)) return std::string(INVALID_REPORT);
  // The default state goes back, so `playing` and the next and previous flags are false too,
  // whatever the report says.
  if (id.empty()) return state;

  state.track.id = id;
  state.track.title = text(args, "title");
  state.track.artist = text(args, "artist");
  state.track.album = text(args, "album");
  const auto cover = args.at("coverUrl").get<std::string>();
  state.track.coverUrl = acceptedCoverUrl(cover);
  // acceptedCoverUrl returns an empty text for a data: address, so the original text is tried as a
  // picture. At most one of coverUrl and coverImage is filled.
  if (state.track.coverUrl.empty()) {
    if (auto image = readCoverDataUrl(cover)) state.track.coverImage = std::move(*image);
  }
  state.track.lengthUs = millisecondsAsUs(args.at("lengthMs"));
  state.track.youtube = args.at("youtube").get<bool>();
  state.playing = args.at("playing").get<bool>();
  state.positionUs = millisecondsAsUs(args.at("positionMs"));
  // A length of 0 means unknown and must not pull the position down to 0.
  if (state.track.lengthUs > 0) state.positionUs = std::min(state.positionUs, state.track.lengthUs);
  state.canGoNext = args.at("canGoNext").get<bool>();
  state.canGoPrevious = args.at("canGoPrevious").get<bool>();
  state.seeked = args.at("seeked").get<bool>();
  return state;
}

}  // namespace kelo::media_controls
