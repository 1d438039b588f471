/*
 * Walks a command's argument list in order and stops at the first entry that is absent or has the
 * wrong type. The JSON value itself is left unchanged, so a handler still has to read a number in
 * whichever form it arrived.
 */
#include "bridge/arguments.hpp"

#include <cmath>
#include <cstdint>

namespace kelo::bridge {
namespace {

constexpr std::uint64_t UNSIGNED_32_MAX = 4294967295ULL;

bool isUnsigned32(const nlohmann::json& value) {
  // Tested first because is_number_integer is also true for unsigned values, and reading a very
  // large one as signed would turn it negative.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= UNSIGNED_32_MAX;
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    return number >= 0 && static_cast<std::uint64_t>(number) <= UNSIGNED_32_MAX;
  }
  if (value.is_number_float()) {
    // A page may write 3 as 3.0 or 3e0; only the value counts.
    const double number = value.get<double>();
    // The limit is exact as a double. 3.0 passes, 3.5 fails the floor test and 4294967296.0 fails
    // the range.
    return std::isfinite(number) && number >= 0 && number <= static_cast<double>(UNSIGNED_32_MAX) &&
           std::floor(number) == number;
  }
  return false;
}

bool hasType(const nlohmann::json& value, ArgType type) {
  switch (type) {
    case ArgType::Boolean: return value.is_boolean();
    case ArgType::String: return value.is_string();
    case ArgType::Unsigned32: return isUnsigned32(value);
  }
  return false;
}

std::string_view typeName(ArgType type) {
  switch (type) {
    case ArgType::Boolean: return "a boolean";
    case ArgType::String: return "a string";
    case ArgType::Unsigned32: return "an integer from 0 to 4294967295";
  }
  return "";
}

}  // namespace

std::optional<std::string> checkArguments(std::string_view command, std::span<const ArgSpec> specs,
                                          const nlohmann::json& args) {
  for (const auto& spec : specs) {
    const std::string key(spec.name);
    // The object test comes first because at() throws on other kinds of value. An explicit null
    // counts as missing.
    if (!args.is_object() || !args.contains(key) || args.at(key).is_null()) {
      return "command " + std::string(command) + " missing required key " + key;
    }
    if (!hasType(args.at(key), spec.type)) {
      return "invalid args `" + key + "` for command `" + std::string(command) + "`: expected " +
             std::string(typeName(spec.type));
    }
  }
  return std::nullopt;
}

}  // namespace kelo::bridge
