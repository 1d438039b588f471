// Carries the sync protocol over HTTPS with libmicrohttpd (GnuTLS), driven
// from the GLib main loop of the thread that creates it: reads a request's
// head, settles what the head alone settles (a wrong key, a body announced
// too large) before any body is read, holds back addresses with too many
// refused keys, lets saves that arrive together share one commit, and
// writes the protocol's answers. Every connection lives under the time
// limits and caps of its ConnectionLimits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection_limits.hpp"
#include "sync_store.hpp"

namespace kelo::sync {

struct ServeOptions {
  std::string databasePath;
  std::string certificatePath;  // PEM: the certificate, optionally followed by its chain
  std::string privateKeyPath;   // PEM
  std::string address = "127.0.0.1";
  std::uint16_t port = 8443;    // 0: any free port
  std::size_t maxBodyBytes = 0;
  ConnectionLimits limits{};
};

class HttpsServer {
 public:
  // Loads the certificate and starts listening. Throws std::runtime_error
  // with a readable reason when the files or the address cannot be used.
  HttpsServer(SyncStore& store, const ServeOptions& options);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // Where it listens, as https URLs.
  std::vector<std::string> listeningUrls() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kelo::sync
