/*
 * Splits a version into its parts, refusing malformed text, and orders two parsed versions.
 * Numbers stay text throughout, and the comparison relies on the parser having refused leading
 * zeros. A SemVer filled in by other means must keep that rule.
 */
#include "updater/semver.hpp"

#include <algorithm>

namespace kelo::updater {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifierChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
bool allDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isDigit); }

// A numeric part: digits only, and "0" is the only one that may start with 0.
bool isNumber(std::string_view text) { return allDigits(text) && (text.size() == 1 || text[0] != '0'); }

// Empty parts are kept: "1..2" gives "1", "" and "2", and empty text gives one empty part. That is
// how the callers come to refuse "1.0.0-" and "1.0.0+".
std::vector<std::string_view> splitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

bool isIdentifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isIdentifierChar);
}

int compareNumbers(std::string_view a, std::string_view b) {
  // Without leading zeros, more digits mean a larger number: "10" beats "9" by length alone. At
  // equal length, text order is numeric order.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int compareIdentifiers(std::string_view a, std::string_view b) {
  const bool aNumeric = allDigits(a);
  const bool bNumeric = allDigits(b);
  if (aNumeric && bNumeric) return compareNumbers(a, b);
  // Numeric identifiers always have lower precedence than alphanumeric ones.
  if (aNumeric != bNumeric) return aNumeric ? -1 : 1;
  // Plain character order, so upper case sorts before lower case: "Beta" is below "alpha".
  const int order = a.compare(b);
  return order < 0 ? -1 : (order == 0 ? 0 : 1);
}

}  // namespace

std::optional<SemVer> parseSemVer(std::string_view text) {
  SemVer version;
  // The build part is cut off first because it may contain hyphens: in "1.0.0+a-b" the hyphen must
  // not start a pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    const auto build = text.substr(plus + 1);
    for (const auto part : splitDots(build)) {
      if (!isIdentifier(part)) return std::nullopt;
    }
    version.build = std::string(build);
    text = text.substr(0, plus);
  }
  // The first hyphen is the separator; later ones belong to identifiers, so "1.0.0-rc-1" has the
  // single identifier "rc-1".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (const auto part : splitDots(text.substr(dash + 1))) {
      // "01" is refused here, but "0a" is not a number and passes. Build parts have no such rule,
      // so "+001" is valid.
      if (!isIdentifier(part) || (allDigits(part) && !isNumber(part))) return std::nullopt;
      version.preRelease.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto core = splitDots(text);
  if (core.size() != 3 || !std::all_of(core.begin(), core.end(), isNumber)) return std::nullopt;
  version.major = std::string(core[0]);
  version.minor = std::string(core[1]);
  version.patch = std::string(core[2]);
  return version;
}

int comparePrecedence(const SemVer& a, const SemVer& b) {
  if (int order = compareNumbers(a.major, b.major)) return order;
  if (int order = compareNumbers(a.minor, b.minor)) return order;
  if (int order = compareNumbers(a.patch, b.patch)) return order;
  // A pre-release has lower precedence than the release itself.
  if (a.preRelease.empty() || b.preRelease.empty()) {
    return a.preRelease.empty() == b.preRelease.empty() ? 0 : (a.preRelease.empty() ? 1 : -1);
  }
  const auto common = std::min(a.preRelease.size(), b.preRelease.size());
  // The first difference decides: "beta.2" is below "beta.11", since 2 and 11 compare as numbers.
  for (std::size_t i = 0; i < common; ++i) {
    if (int order = compareIdentifiers(a.preRelease[i], b.preRelease[i])) return order;
  }
  // With all shared identifiers equal, the longer list has higher precedence.
  if (a.preRelease.size() == b.preRelease.size()) return 0;
  return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

}  // namespace kelo::updater
