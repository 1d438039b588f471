// Semantic Versioning 2.0: parsing and precedence. Pure; no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::updater {

struct SemVer {
  // Kept as digit text so numbers of any length compare without overflow.
  std::string major;
  std::string minor;
  std::string patch;
  std::vector<std::string> preRelease;  // empty: a release
  std::string build;                    // ignored by precedence
};

// Nothing when `text` is not a valid Semantic Versioning 2.0 version
// (no leading "v", no leading zeros in numbers, no empty identifiers).
std::optional<SemVer> parseSemVer(std::string_view text);

// Negative, zero or positive as `a` has lower, equal or higher precedence
// than `b`. Build metadata does not count.
int comparePrecedence(const SemVer& a, const SemVer& b);

}  // namespace kelo::updater
