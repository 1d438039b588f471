// The arguments of one catalogue request as the page sends them.
#pragma once

#include <string>

namespace kelo::relay {

struct CatalogRequest {
  bool browse = false;     // true: artist channel or album playlist; false: search
  std::string body;        // complete JSON request body, sent on byte for byte
  std::string clientName;  // "X-YouTube-Client-Name"
  std::string clientVersion;  // "X-YouTube-Client-Version"
  std::string userAgent;      // "User-Agent"
};

}  // namespace kelo::relay
