/*
 * Turns a catalogue request into its five header fields and refuses the whole set if one value
 * holds a control byte other than tab.
 */
#include "relay/catalog_headers.hpp"

#include <algorithm>

namespace kelo::relay {

bool isValidHeaderValue(std::string_view value) {
  // An empty value passes, since all_of holds for an empty range.
  return std::all_of(value.begin(), value.end(), [](char c) {
    // Where char is signed, byte 0xC3 would be negative without this cast and fail the 0x20
    // comparison.
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
  });
}

std::optional<std::vector<HeaderField>> buildCatalogHeaders(const CatalogRequest& request,
                                                            std::string_view musicOrigin) {
  std::vector<HeaderField> headers{
      {"Content-Type", "application/json"},
      {"Origin", std::string(musicOrigin)},
      {"X-YouTube-Client-Name", request.clientName},
      {"X-YouTube-Client-Version", request.clientVersion},
      {"User-Agent", request.userAgent},
  };
  for (const HeaderField& header : headers) {
    if (!isValidHeaderValue(header.value)) return std::nullopt;
  }
  return headers;
}

}  // namespace kelo::relay
