// Catalogue request relay: checks a finished YouTube Music request from the
// page and sends it with the one shared RelayClient. Platform-free.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelo::relay {

// The five arguments the page sends, as the bridge delivered them.
struct CatalogRequest {
  bool browse = false;
  std::string body;
  std::string clientName;
  std::string clientVersion;
  std::string userAgent;
};

// Success carries the answer body as text; failure carries the German
// sentence the page receives as the rejection value.
struct RelayResult {
  bool ok = false;
  std::string text;
};

// The one HTTP client of the run (libcurl). Safe for concurrent use: any
// number of requests may be in flight; they share connections and, over TLS
// with HTTP/2, multiplex on one. 8 s total limit per request, redirects never
// followed, no default headers, ordinary certificate checks.
class RelayClient {
 public:
  // Throws std::runtime_error with a description when libcurl cannot be set up.
  static std::shared_ptr<RelayClient> create();
  virtual ~RelayClient() = default;

  // Internal use by relayCatalogRequest; declared here so the client type
  // stays opaque to the shell.
  struct Impl;
  Impl& impl();

 protected:
  RelayClient() = default;
};

using RelayDone = std::function<void(RelayResult)>;

// Runs the checks, then the request. `done` is called exactly once, on the
// relay's own thread for a sent request or on the calling thread when a check
// fails; the caller marshals to its own thread. `targetOrigin` is
// YOUTUBE_WEB_ORIGIN in the program and a loopback server in tests.
void relayCatalogRequest(RelayClient& client, std::string_view window, const CatalogRequest& request,
                         std::string_view targetOrigin, RelayDone done);

// Blocking convenience over the above, for tests and benchmarks.
RelayResult relayCatalogRequestSync(RelayClient& client, std::string_view window,
                                    const CatalogRequest& request, std::string_view targetOrigin);

}  // namespace kelo::relay
