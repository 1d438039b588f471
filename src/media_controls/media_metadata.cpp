/*
 * Builds the list of metadata entries for a track and the object path that identifies it.
 * buildMetadata takes its first entry from trackObjectPath, the same function that checks a
 * SetPosition request, so the path sent out and the path compared agree.
 */
#include "media_controls/media_metadata.hpp"

namespace kelo::media_controls {
namespace {

bool isAsciiAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

// The id "a_b-1" ends the path as "a_5Fb_2D1".
std::string trackObjectPath(std::string_view trackId) {
  if (trackId.empty()) return std::string(NO_TRACK_PATH);
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string path(TRACK_PATH_PREFIX);
  for (const char c : trackId) {
    if (isAsciiAlphanumeric(c)) {
      path += c;
      continue;
    }
    // A plain char may be negative for bytes from 0x80 up, which would give a wrong index into
    // HEX.
    const auto byte = static_cast<unsigned char>(c);
    path += '_';
    path += HEX[byte >> 4];
    path += HEX[byte & 0x0F];
  }
  return path;
}

std::vector<MetadataEntry> buildMetadata(const TrackInfo& track, std::string_view coverFileUrl) {
  std::vector<MetadataEntry> entries;
  entries.push_back({"mpris:trackid", ObjectPath{trackObjectPath(track.id)}});
  if (track.id.empty()) return entries;
  entries.push_back({"xesam:title", track.title});
  if (!track.artist.empty()) entries.push_back({"xesam:artist", std::vector<std::string>{track.artist}});
  if (!track.album.empty()) entries.push_back({"xesam:album", track.album});
  // The track's own address wins over the cover file; with neither, the key is left out.
  if (!track.coverUrl.empty()) {
    entries.push_back({"mpris:artUrl", track.coverUrl});
  } else if (!coverFileUrl.empty()) {
    entries.push_back({"mpris:artUrl", std::string(coverFileUrl)});
  }
  if (track.lengthUs > 0) entries.push_back({"mpris:length", track.lengthUs});
  return entries;
}

}  // namespace kelo::media_controls
