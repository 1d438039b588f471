/*
 * Decides whether a parsed JSON value has the shape of a library snapshot, or of a single track.
 * The snapshot check goes from the top-level fields down through the lists and playlists, and each
 * track met on the way passes through the same track check. The first failed rule ends the walk
 * with false, and fields that no rule names are ignored. Nothing is kept between calls, so the
 * answer depends on the value alone.
 */
#include "snapshot_validity.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo::sync {
namespace {

using nlohmann::json;

bool isStringField(const json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string();
}

bool isIdCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The prefix alone is refused: "audius:" has no id after it. "audius:aB_9" passes, while
// "audius:a/b" fails at the slash.
bool isAudiusId(std::string_view id) {
  constexpr std::string_view prefix = "audius:";
  if (!id.starts_with(prefix) || id.size() == prefix.size()) return false;
  for (char c : id.substr(prefix.size())) {
    if (!isIdCharacter(c)) return false;
  }
  return true;
}

// White space as the page's regular expressions know it (`\s`): the ASCII
// spaces, and Unicode's space separators, line and paragraph separators and
// the byte-order mark.
bool isWhiteSpace(std::uint32_t codePoint) {
  switch (codePoint) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return codePoint >= 0x2000 && codePoint <= 0x200A;
  }
}

// The parser has already checked that every string is well-formed UTF-8, so
// decoding needs no error handling here.
bool containsWhiteSpace(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shift keeps just the payload bits of the lead byte. For the bytes E2 80 A8 the length is
    // 3 and the mask 0x0F, so the code point grows from 0x2 to 0x80 to 0x2028, a line separator.
    std::uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if (isWhiteSpace(codePoint)) return true;
    i += length;
  }
  return false;
}

bool isAudiusThumb(std::string_view thumb) {
  constexpr std::string_view scheme = "https://";
  return thumb.starts_with(scheme) && thumb.size() > scheme.size() &&
         !containsWhiteSpace(thumb.substr(scheme.size()));
}

bool isYouTubeThumb(std::string_view thumb) {
  // The added slash ends the host name, so a longer host that merely begins with the same
  // characters does not match.
  const std::string prefix = std::string(YOUTUBE_THUMBNAIL_BASE) + "/";
  return thumb.starts_with(prefix);
}

// An empty array passes, but a missing field does not; one bad track refuses the whole list.
bool isTrackList(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_array()) return false;
  for (const json& track : *it) {
    if (!isValidTrack(track)) return false;
  }
  return true;
}

bool isValidPlaylist(const json& value) {
  return value.is_object() && isStringField(value, "id") && isStringField(value, "name") &&
         isTrackList(value, "tracks");
}

bool isRegionCode(const json& object) {
  const auto it = object.find("region");
  if (it == object.end() || !it->is_string()) return false;
  const auto& region = it->get_ref<const std::string&>();
  return region.size() == 2 && region[0] >= 'A' && region[0] <= 'Z' && region[1] >= 'A' && region[1] <= 'Z';
}

// JSON has one number type: 1, 1.0 and 1e0 are all the version 1.
bool isVersionOne(const json& object) {
  const auto it = object.find("version");
  return it != object.end() && it->is_number() && it->get<double>() == 1.0;
}

}  // namespace

bool isValidTrack(const json& value) {
  if (!value.is_object()) return false;
  for (const char* field : {"id", "title", "artist", "thumb"}) {
    if (!isStringField(value, field)) return false;
  }
  // The loop above must come first: a const json object may not be indexed by a missing key, and
  // get_ref throws when the value is not a string.
  const auto& id = value["id"].get_ref<const std::string&>();
  const auto& thumb = value["thumb"].get_ref<const std::string&>();

  bool isAudius = false;
  if (const auto source = value.find("source"); source != value.end()) {
    if (!source->is_string()) return false;
    const auto& name = source->get_ref<const std::string&>();
    isAudius = name == "audius";
    // "local" goes with any id, "audius" just with an id of its own form, and other names are
    // refused. A track without a source skips this and is held to the YouTube thumbnail rule
    // below.
    if (name != "local" && !(isAudius && isAudiusId(id))) return false;
  }

  if (thumb == "/favicon.svg") return true;
  return isAudius ? isAudiusThumb(thumb) : isYouTubeThumb(thumb);
}

bool isValidSnapshot(const json& value) {
  if (!value.is_object() || !isVersionOne(value) || !isRegionCode(value)) return false;
  if (!isTrackList(value, "favs") || !isTrackList(value, "recent")) return false;
  const auto playlists = value.find("playlists");
  if (playlists == value.end() || !playlists->is_array()) return false;
  for (const json& playlist : *playlists) {
    if (!isValidPlaylist(playlist)) return false;
  }
  return true;
}

}  // namespace kelo::sync
