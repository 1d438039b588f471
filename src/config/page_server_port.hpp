// The loopback port the page is served at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::config {

// PAGE_SERVER_PORT. A test build (KELO_AUTOMATION) also honours the
// environment variable KELO_TEST_PAGE_PORT, so that test sessions running
// side by side on one machine each serve their page at a port of their own;
// empty when that variable holds no port number. A release build has no
// override.
std::optional<std::uint16_t> pageServerPort();

// The page's origin, "http://localhost:<port>": where its stored data
// belongs. The window loads this followed by "/".
std::string pageOrigin(std::uint16_t port);

// A decimal port number 1…65535, digits only; empty otherwise.
std::optional<std::uint16_t> parsePortNumber(std::string_view text);

}  // namespace kelo::config
