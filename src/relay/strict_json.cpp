#include "relay/strict_json.hpp"

#include <set>
#include <string>
#include <vector>

namespace kelo::relay {

std::optional<nlohmann::json> parseStrictJson(std::string_view text) {
  // nlohmann skips a leading UTF-8 byte order mark; a JSON text has none.
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  // nlohmann takes a NUL byte for the end of its input, so without this a
  // complete JSON text followed by a NUL and anything at all would pass.
  // JSON allows no raw NUL anywhere: outside strings it is no token, inside
  // them it is a control character that must be escaped.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;

  bool tooDeep = false;
  bool duplicateKey = false;
  // The names seen so far in each open object. A name given twice would let
  // the checks read one value while YouTube Music may read the other.
  std::vector<std::set<std::string, std::less<>>> openObjectKeys;
  // `depth` is the number of containers enclosing the one being opened, so
  // the container opened at depth 128 would be the 129th level. Discarding it
  // keeps the tree small while the parser still checks the remaining syntax.
  const nlohmann::json::parser_callback_t limitDepth =
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= MAX_JSON_NESTING_DEPTH) {
          tooDeep = true;
          return false;
        }
        if (tooDeep || duplicateKey) return false;
        switch (event) {
          case nlohmann::json::parse_event_t::object_start:
            openObjectKeys.emplace_back();
            break;
          case nlohmann::json::parse_event_t::object_end:
            if (!openObjectKeys.empty()) openObjectKeys.pop_back();
            break;
          case nlohmann::json::parse_event_t::key:
            if (!openObjectKeys.empty() && !openObjectKeys.back().insert(parsed.get<std::string>()).second) {
              duplicateKey = true;
              return false;
            }
            break;
          default:
            break;
        }
        return true;
      };
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), limitDepth,
                                               /*allow_exceptions=*/false,
                                               /*ignore_comments=*/false);
  if (tooDeep || duplicateKey || value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace kelo::relay
