// Serves the stored UI files to the webview over HTTP on loopback. The page
// needs a real http origin: the embedded YouTube player refuses embedders
// that send no Referer, which pages of custom URL schemes never do.
#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "assets/embedded_assets.hpp"

namespace kelo::platform::gtk {

// Why the server could not start.
struct AssetServerFailure {
  // Another program listens at the port on loopback.
  bool portHeld = false;
  std::string description;
};

class AssetServer {
 public:
  // Binds loopback only (127.0.0.1 and ::1) at `port`, and at no other:
  // the page's stored data belongs to that port. Answers GET and HEAD by the
  // asset lookup rule; every other method gets 405. Main thread.
  static std::variant<std::unique_ptr<AssetServer>, AssetServerFailure> start(const assets::AssetTable& table,
                                                                              std::uint16_t port);
  ~AssetServer();
  AssetServer(const AssetServer&) = delete;
  AssetServer& operator=(const AssetServer&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  AssetServer(const assets::AssetTable& table, SoupServer* server, std::uint16_t port);
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);

  const assets::AssetTable& table_;
  SoupServer* server_;
  std::uint16_t port_;
};

}  // namespace kelo::platform::gtk
