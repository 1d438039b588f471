/*
 * Picks a content type in two stages: a fixed table of path endings first, then tests on the bytes
 * from the most specific to the most general. The first match wins, so the order of the tests is
 * part of the result.
 */
#include "assets/content_type.hpp"

#include <array>
#include <nlohmann/json.hpp>

namespace kelo::assets {
namespace {

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isPng(std::string_view bytes) {
  static constexpr std::string_view PNG_MAGIC{"\x89PNG\r\n\x1a\n", 8};
  return bytes.starts_with(PNG_MAGIC);
}

bool isJsonObject(std::string_view bytes) {
  // The false turns parse exceptions off, so text that is no JSON comes back as a discarded value.
  const auto parsed = nlohmann::json::parse(bytes, nullptr, false);
  return !parsed.is_discarded() && parsed.is_object();
}

// Valid UTF-8 without control characters other than tab and line breaks.
bool isText(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      if ((lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') || lead == 0x7f) return false;
      ++i;
      continue;
    }
    std::size_t length = 0;
    // Leads 0xc0 and 0xc1 could only start overlong forms, and leads above 0xf4 lie past U+10FFFF.
    if ((lead & 0xe0) == 0xc0 && lead >= 0xc2) length = 2;
    else if ((lead & 0xf0) == 0xe0) length = 3;
    else if ((lead & 0xf8) == 0xf0 && lead <= 0xf4) length = 4;
    else return false;
    // Keeps the loop below inside the view: 0xe2 0x82 as the last two bytes announces three and is
    // refused here.
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string contentTypeFor(std::string_view path, std::string_view bytes) {
  struct ByExtension {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array<ByExtension, 5> BY_EXTENSION{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      // Browsers compile WebAssembly while it streams in only when it comes with this type.
      {".wasm", "application/wasm"},
  }};
  for (const auto& rule : BY_EXTENSION) {
    if (endsWith(path, rule.extension)) return std::string(rule.type);
  }
  if (isPng(bytes)) return "image/png";
  // Must come before the text test, which JSON would pass too. An empty file is no JSON but counts
  // as text.
  if (isJsonObject(bytes)) return "application/manifest+json";
  if (isText(bytes)) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace kelo::assets
