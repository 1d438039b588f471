// The checks a catalogue request must pass before anything is sent: the
// calling window, the byte limits, a well-formed JSON body, then the browse id
// or the search query. Pure; the fuzz target drives it directly.
#pragma once

#include <cstddef>
#include <string_view>

#include "relay/catalog_request.hpp"

namespace kelo::relay {

inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";
inline constexpr std::size_t MAX_BODY_BYTES = 16384;
inline constexpr std::size_t MAX_CLIENT_NAME_BYTES = 8;
inline constexpr std::size_t MAX_CLIENT_VERSION_BYTES = 64;
inline constexpr std::size_t MAX_USER_AGENT_BYTES = 512;
inline constexpr std::size_t MIN_BROWSE_ID_BYTES = 24;
inline constexpr std::size_t MAX_BROWSE_ID_BYTES = 64;
inline constexpr std::size_t MAX_QUERY_CODE_POINTS = 160;

enum class CatalogTarget { Search, Browse };

// Path and query appended to the target origin.
std::string_view catalogTargetPath(CatalogTarget target);

struct CatalogCheck {
  CatalogTarget target = CatalogTarget::Search;
  // Empty when the request passed; otherwise the sentence for the page.
  std::string_view failureMessage;

  bool passed() const { return failureMessage.empty(); }
};

// Runs the checks in their fixed order; the first failing one decides.
CatalogCheck checkCatalogRequest(std::string_view window, const CatalogRequest& request);

// The browse id rule: 24 to 64 bytes, an artist channel ("UC") or album
// playlist ("VLOLAK5uy_") prefix, only ASCII letters, digits, "-" and "_".
bool isAcceptableBrowseId(std::string_view id);

}  // namespace kelo::relay
