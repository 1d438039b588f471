// The page-side bootstrap (bootstrap.js, embedded at build time) with this
// run's call token filled in.
#pragma once

#include <string>
#include <string_view>

namespace kelo::bridge {

std::string bootstrapScript(std::string_view callToken);

// Random text for the call token: 32 hexadecimal digits from the system's
// random source.
std::string newCallToken();

}  // namespace kelo::bridge
