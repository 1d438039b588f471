#include "relay/strict_json.hpp"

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
  // `depth` is the number of containers enclosing the one being opened, so
  // the container opened at depth 128 would be the 129th level. Discarding it
  // keeps the tree small while the parser still checks the remaining syntax.
  const nlohmann::json::parser_callback_t limitDepth =
      [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= MAX_JSON_NESTING_DEPTH) {
          tooDeep = true;
          return false;
        }
        return !tooDeep;
      };
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), limitDepth,
                                               /*allow_exceptions=*/false,
                                               /*ignore_comments=*/false);
  if (tooDeep || value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace kelo::relay
