// The rules a library snapshot must meet before it may be stored. The page
// applies the same rules (in TypeScript) to what it fetches, so the server
// never stores a state that a device would refuse to take over; both are fed
// the cases of tests/fixtures/sync/snapshot-validity-cases.json.
#pragma once

#include <nlohmann/json.hpp>

namespace kelo::sync {

// Scheme and host of YouTube's thumbnail server, without a trailing slash.
inline constexpr const char* YOUTUBE_THUMBNAIL_BASE = "https://i.ytimg.com";

bool isValidTrack(const nlohmann::json& value);
bool isValidSnapshot(const nlohmann::json& value);

}  // namespace kelo::sync
