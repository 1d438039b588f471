// The metadata the desktop receives for the current track, in MPRIS terms
// (the keys and value kinds MPRIS 2 defines for metadata). Platform-free;
// the platform turns each entry into its own value type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "media_controls/media_state.hpp"

namespace kelo::media_controls {

// A D-Bus object path, kept apart from plain text so the platform sends it
// with its own type.
struct ObjectPath {
  std::string path;
  bool operator==(const ObjectPath&) const = default;
};

using MetadataValue = std::variant<std::string, ObjectPath, std::vector<std::string>, std::int64_t>;

struct MetadataEntry {
  std::string key;
  MetadataValue value;
  bool operator==(const MetadataEntry&) const = default;
};

// MPRIS's own path for "no track".
inline constexpr std::string_view NO_TRACK_PATH = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
inline constexpr std::string_view TRACK_PATH_PREFIX = "/de/kelodeved/music/track/";

// A valid object path that names the track: letters and digits as they
// are, every other byte (the "_" included) as "_" and two hex digits, so
// that two ids never share a path. NO_TRACK_PATH for the empty id.
std::string trackObjectPath(std::string_view trackId);

// mpris:trackid always; with a track also xesam:title, xesam:artist (a
// list of one name, when known), xesam:album when known, mpris:artUrl (the
// track's http(s) cover, else `coverFileUrl`: where the platform put the
// track's cover picture), mpris:length (microseconds) once the length is
// known.
std::vector<MetadataEntry> buildMetadata(const TrackInfo& track, std::string_view coverFileUrl = {});

}  // namespace kelo::media_controls
