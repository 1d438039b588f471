/*
 * Settles which port the page is served at and spells the origin that goes with it; in a test
 * build the environment's text passes through parsePortNumber first.
 */
#include "config/page_server_port.hpp"

#include <charconv>
#include <cstdlib>

#include "config/shell_config.hpp"

namespace kelo::config {

std::optional<std::uint16_t> parsePortNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit without an error, so "80a" yields 80 and only the end
  // check rejects it.
  if (error != std::errc{} || end != text.data() + text.size() || value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::string pageOrigin(std::uint16_t port) { return "http://localhost:" + std::to_string(port); }

std::optional<std::uint16_t> pageServerPort() {
#ifdef KELO_AUTOMATION
  if (const char* override = std::getenv("KELO_TEST_PAGE_PORT"); override && *override)
    return parsePortNumber(override);
#endif
  return PAGE_SERVER_PORT;
}

}  // namespace kelo::config
