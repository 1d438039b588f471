// The cover of an imported track as the page has it: a data: address of a
// small JPEG or PNG it drew itself. The desktop cannot read such an address,
// so the shell takes the picture out of it, checked, and hands the desktop a
// file (cover_files.hpp). Platform-free.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::media_controls {

// The page's covers are 256 × 256 JPEGs of a few dozen KiB; anything much
// larger is not one of ours and is not kept in memory or on disk.
inline constexpr std::size_t MAX_COVER_IMAGE_BYTES = 512 * 1024;

struct CoverImage {
  std::string mediaType;  // "image/jpeg" or "image/png"; empty: no picture
  std::string bytes;

  bool empty() const { return bytes.empty(); }
  bool operator==(const CoverImage&) const = default;
};

// The picture of "data:image/jpeg;base64,…" or "data:image/png;base64,…"
// (scheme and type in any case). Nothing for any other address, a type
// other than these two, Base64 that does not decode, an empty or too large
// picture, or bytes that do not begin as the named type's files do.
std::optional<CoverImage> readCoverDataUrl(std::string_view url);

// "jpg" or "png".
std::string_view fileExtensionOf(const CoverImage& image);

}  // namespace kelo::media_controls
