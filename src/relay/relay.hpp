// Catalogue request relay: checks a finished YouTube Music request from the
// page and sends it with the one shared RelayClient. Platform-free.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "relay/catalog_request.hpp"

namespace kelo::relay {

// Success carries the answer body as text (well-formed UTF-8); failure
// carries the German sentence the page receives as the rejection value.
struct RelayResult {
  bool ok = false;
  std::string text;
};

// The one HTTP client of the run (libcurl). Safe for concurrent use: any
// number of requests may be in flight; they share connections and, over TLS
// with HTTP/2, multiplex on one. 8 s total limit per request, redirects never
// followed, no default headers, no cookies, ordinary certificate checks.
//
// One thread of its own drives every transfer. Destroying the client stops
// that thread; requests still running then end with the "not answered"
// message. The program creates exactly one, before anything else.
class RelayClient {
 public:
  // Throws std::runtime_error with a description when libcurl cannot be set up.
  static std::shared_ptr<RelayClient> create();
  ~RelayClient();

  RelayClient(const RelayClient&) = delete;
  RelayClient& operator=(const RelayClient&) = delete;

  // Internal use by relayCatalogRequest; declared here so the client type
  // stays opaque to the shell.
  struct Impl;
  Impl& impl();

 private:
  friend std::shared_ptr<RelayClient> createRelayClientTrustingOnly(std::string caBundlePath);
  explicit RelayClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

using RelayDone = std::function<void(RelayResult)>;

// Total time limit of one relayed request: connecting, sending, receiving.
inline constexpr long RELAY_TIMEOUT_MS = 8000;

// Runs the checks, then the request. `done` is called exactly once: on the
// client's thread for a sent request, or on the calling thread before this
// returns when a check fails or a header value is invalid (nothing is sent
// then). The caller marshals to its own thread. `targetOrigin` is
// YOUTUBE_WEB_ORIGIN in the program and a loopback server in tests; `done`
// must not throw.
void relayCatalogRequest(RelayClient& client, std::string_view window, const CatalogRequest& request,
                         std::string_view targetOrigin, RelayDone done);

// Blocking convenience over the above, for tests and benchmarks.
RelayResult relayCatalogRequestSync(RelayClient& client, std::string_view window,
                                    const CatalogRequest& request, std::string_view targetOrigin);

}  // namespace kelo::relay
