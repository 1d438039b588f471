// The origin that catalogue requests are relayed to.
#pragma once

#include <string>

namespace kelo::config {

// YOUTUBE_WEB_ORIGIN; a test build (KELO_AUTOMATION) also honours the
// environment variable KELO_TEST_YOUTUBE_WEB_ORIGIN so real-app tests can
// point the relay at a loopback fake. A release build has no override.
std::string searchTargetOrigin();

}  // namespace kelo::config
