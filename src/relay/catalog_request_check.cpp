/*
 * Decides whether a catalogue request may be sent and to which target, reporting refusals as a
 * message in the returned CatalogCheck. The window and size limits come first, so the JSON parser
 * gets at most 16384 bytes. The browse flag, not the body, then selects whether browseId or query
 * is examined.
 */
#include "relay/catalog_request_check.hpp"

#include <string>

#include "relay/relay_messages.hpp"
#include "relay/strict_json.hpp"
#include "relay/utf8_text.hpp"

namespace kelo::relay {
namespace {

constexpr std::string_view ARTIST_CHANNEL_PREFIX = "UC";
constexpr std::string_view ALBUM_PLAYLIST_PREFIX = "VLOLAK5uy_";

bool isBrowseIdByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Sizes are in bytes and the limits are inclusive: a client name of 8 bytes passes, one of 9 does
// not.
bool passesGate(std::string_view window, const CatalogRequest& request) {
  return window == MAIN_WINDOW_LABEL && request.body.size() <= MAX_BODY_BYTES &&
         request.clientName.size() <= MAX_CLIENT_NAME_BYTES &&
         request.clientVersion.size() <= MAX_CLIENT_VERSION_BYTES &&
         request.userAgent.size() <= MAX_USER_AGENT_BYTES;
}

// The member `key` of an object when it is a string, otherwise empty.
std::string_view stringMember(const nlohmann::json& value, const char* key) {
  if (!value.is_object()) return {};
  const auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return {};
  // The view points into the JSON value and is valid only while that value lives.
  return found->get_ref<const std::string&>();
}

// The message must not be empty, because an empty one means passed; the Search target is only a
// filler here.
CatalogCheck failWith(const char* message) { return CatalogCheck{CatalogTarget::Search, message}; }

}  // namespace

std::string_view catalogTargetPath(CatalogTarget target) {
  return target == CatalogTarget::Browse ? "/youtubei/v1/browse?prettyPrint=false&alt=json"
                                         : "/youtubei/v1/search?prettyPrint=false&alt=json";
}

bool isAcceptableBrowseId(std::string_view id) {
  if (id.size() < MIN_BROWSE_ID_BYTES || id.size() > MAX_BROWSE_ID_BYTES) return false;
  // The length check has already run, so an id starting with "UC" has at least 22 bytes after it.
  if (!id.starts_with(ARTIST_CHANNEL_PREFIX) && !id.starts_with(ALBUM_PLAYLIST_PREFIX)) return false;
  for (const char c : id) {
    if (!isBrowseIdByte(c)) return false;
  }
  return true;
}

CatalogCheck checkCatalogRequest(std::string_view window, const CatalogRequest& request) {
  if (!passesGate(window, request)) return failWith(messages::INVALID_REQUEST);

  const std::optional<nlohmann::json> parsed = parseStrictJson(request.body);
  if (!parsed) return failWith(messages::INVALID_REQUEST);

  if (request.browse) {
    // A missing or non-string browseId arrives as an empty view and fails the minimum length.
    if (!isAcceptableBrowseId(stringMember(*parsed, "browseId"))) {
      return failWith(messages::INVALID_ARTIST_PROFILE);
    }
    return CatalogCheck{CatalogTarget::Browse, {}};
  }

  // nlohmann only yields well-formed UTF-8 strings, which the trimming and
  // counting rely on.
  const std::string_view query = trimUnicodeWhiteSpace(stringMember(*parsed, "query"));
  // Trimming comes first, so a query of white space alone counts as empty. The limit is in code
  // points: 160 two-byte letters take 320 bytes and still pass.
  if (query.empty() || countCodePoints(query) > MAX_QUERY_CODE_POINTS) {
    return failWith(messages::QUERY_LENGTH);
  }
  return CatalogCheck{CatalogTarget::Search, {}};
}

}  // namespace kelo::relay
