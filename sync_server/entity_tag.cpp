/*
 * Builds the quoted tag of a stored state and searches a comma-separated If-Match list for it. The
 * comparison is byte for byte, quotes included, after blanks around each list item are removed.
 */
#include "entity_tag.hpp"

#include <array>

#include <sodium.h>

namespace kelo::sync {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string makeEntityTag(std::int64_t revision, std::string_view storedBytes) {
  std::array<unsigned char, 16> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(storedBytes.data()),
                     storedBytes.size(), nullptr, 0);
  // Two hex digits per byte plus the terminating zero, 33 characters for 16 bytes; the
  // concatenation below relies on that zero.
  std::array<char, digest.size() * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return "\"r" + std::to_string(revision) + "-" + hex.data() + "\"";
}

bool ifMatchNames(std::string_view ifMatch, std::string_view currentTag) {
  // Our tags hold no commas, so splitting the list at commas is exact.
  while (!ifMatch.empty()) {
    const auto comma = ifMatch.find(',');
    // Without a comma, the count is npos and substr() takes the whole rest, so the last item is
    // compared too.
    if (trimmed(ifMatch.substr(0, comma)) == currentTag) return true;
    if (comma == std::string_view::npos) break;
    ifMatch.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace kelo::sync
