// The request headers of a catalogue request, in the order they are sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "relay/catalog_request.hpp"

namespace kelo::relay {

struct HeaderField {
  std::string name;
  std::string value;
};

// A value is valid when every byte is a horizontal tab, visible ASCII, a space
// or a byte of 0x80 and above. Control bytes (CR and LF above all) would let a
// value end its line and start another header, so they are refused.
bool isValidHeaderValue(std::string_view value);

// Content-Type, Origin, X-YouTube-Client-Name, X-YouTube-Client-Version and
// User-Agent in that order; std::nullopt when any value is not valid, in which
// case nothing must be sent.
std::optional<std::vector<HeaderField>> buildCatalogHeaders(const CatalogRequest& request,
                                                            std::string_view musicOrigin);

}  // namespace kelo::relay
