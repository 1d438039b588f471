// Argument checks the bridge runs before a command sees its arguments.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelo::bridge {

enum class ArgType { Boolean, String, Unsigned32 };

struct ArgSpec {
  std::string_view name;
  ArgType type;
};

// The bridge's own error for the first missing or wrongly typed argument,
// or nothing when all are present with their type. Keys not in the list are
// ignored.
std::optional<std::string> checkArguments(std::string_view command, std::span<const ArgSpec> specs,
                                          const nlohmann::json& args);

}  // namespace kelo::bridge
