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

class AssetServer {
 public:
  // Binds loopback only (127.0.0.1 and ::1) on `firstPort`, or on one of
  // the next ports when it is taken. Answers GET and HEAD by the asset
  // lookup rule; every other method gets 405. Main thread.
  static std::variant<std::unique_ptr<AssetServer>, std::string> start(const assets::AssetTable& table,
                                                                       std::uint16_t firstPort, int attempts);
  ~AssetServer();
  AssetServer(const AssetServer&) = delete;
  AssetServer& operator=(const AssetServer&) = delete;

  std::uint16_t port() const { return port_; }
  // The address the window loads: http://localhost:<port>/
  std::string pageUrl() const;

 private:
  AssetServer(const assets::AssetTable& table, SoupServer* server, std::uint16_t port);
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);

  const assets::AssetTable& table_;
  SoupServer* server_;
  std::uint16_t port_;
};

}  // namespace kelo::platform::gtk
