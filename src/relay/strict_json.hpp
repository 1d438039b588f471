// Strict reading of one JSON text, used to vet request bodies before they go
// out. The parsed value only serves the checks; the body is sent as received.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace kelo::relay {

inline constexpr int MAX_JSON_NESTING_DEPTH = 128;

// One JSON value with optional JSON white space around it and nothing else:
// no byte order mark, no NUL byte anywhere, no trailing text, no comments, no
// name twice in one object, at most
// MAX_JSON_NESTING_DEPTH nested arrays/objects. std::nullopt when malformed.
std::optional<nlohmann::json> parseStrictJson(std::string_view text);

}  // namespace kelo::relay
