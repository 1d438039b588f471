/*
 * Turns a data: address into checked picture bytes. readCoverDataUrl() matches the type against
 * PICTURE_TYPES, bounds the text, decodes it and compares the first bytes with that type's
 * signature; fileExtensionOf() uses the same table.
 */
#include "media_controls/cover_image.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace kelo::media_controls {
namespace {

struct PictureType {
  std::string_view mediaType;
  std::string_view signature;  // the first bytes of every such file
  std::string_view extension;
};

constexpr std::array<PictureType, 2> PICTURE_TYPES{{
    {"image/jpeg", std::string_view("\xFF\xD8\xFF", 3), "jpg"},
    {"image/png", std::string_view("\x89PNG\r\n\x1A\n", 8), "png"},
}};

// Only `text` is lowered, so `lowerCase` must already be in lower case.
bool equalsNoCase(std::string_view text, std::string_view lowerCase) {
  return text.size() == lowerCase.size() &&
         std::equal(text.begin(), text.end(), lowerCase.begin(),
                    [](char actual, char expected) { return std::tolower(static_cast<unsigned char>(actual)) == expected; });
}

const PictureType* pictureTypeNamed(std::string_view mediaType) {
  for (const auto& type : PICTURE_TYPES) {
    if (equalsNoCase(mediaType, type.mediaType)) return &type;
  }
  return nullptr;
}

// Base64 text of at most MAX_COVER_IMAGE_BYTES bytes.
constexpr std::size_t MAX_BASE64_CHARS = (MAX_COVER_IMAGE_BYTES + 2) / 3 * 4;

}  // namespace

std::optional<CoverImage> readCoverDataUrl(std::string_view url) {
  constexpr std::string_view SCHEME = "data:";
  constexpr std::string_view BASE64_MARK = ";base64,";
  if (url.size() < SCHEME.size() || !equalsNoCase(url.substr(0, SCHEME.size()), SCHEME)) return std::nullopt;
  const auto rest = url.substr(SCHEME.size());
  const auto mark = rest.find(BASE64_MARK);
  if (mark == std::string_view::npos) return std::nullopt;
  // Everything before the mark must be the bare type: "image/png;charset=x" matches no row and is
  // rejected.
  const PictureType* type = pictureTypeNamed(rest.substr(0, mark));
  const auto base64 = rest.substr(mark + BASE64_MARK.size());
  if (!type || base64.empty() || base64.size() > MAX_BASE64_CHARS) return std::nullopt;

  // Four characters decode to at most three bytes; the extra 3 leave room for an incomplete last
  // group.
  std::string bytes(base64.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder may succeed and leave characters unread, hence the
  // comparison with the text's end.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), base64.data(), base64.size(),
                        nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != base64.data() + base64.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  // The size is checked again because the text limit rounds up: 699052 characters can hold 524289
  // bytes, one over the 524288 allowed.
  if (bytes.empty() || bytes.size() > MAX_COVER_IMAGE_BYTES || !bytes.starts_with(type->signature)) return std::nullopt;
  // The table's spelling is stored, so "IMAGE/PNG" becomes "image/png".
  return CoverImage{std::string(type->mediaType), std::move(bytes)};
}

std::string_view fileExtensionOf(const CoverImage& image) {
  const PictureType* type = pictureTypeNamed(image.mediaType);
  return type ? type->extension : "img";
}

}  // namespace kelo::media_controls
