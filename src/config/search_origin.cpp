/*
 * Picks the relay's target: the compiled-in origin, unless a test build finds a non-empty override
 * in the environment.
 */
#include "config/search_origin.hpp"

#include <cstdlib>

#include "config/endpoints.hpp"

namespace kelo::config {

std::string searchTargetOrigin() {
#ifdef KELO_AUTOMATION
  if (const char* override = std::getenv("KELO_TEST_YOUTUBE_WEB_ORIGIN"); override && *override) {
    return override;
  }
#endif
  return endpoints::YOUTUBE_WEB_ORIGIN;
}

}  // namespace kelo::config
