/*
 * Serves the program's asset table over HTTP on the loopback interface. start binds the port first
 * and creates an AssetServer only on success, so an existing object has a listening server;
 * otherwise the caller learns whether the port was taken or something else failed. Requests then
 * reach handle, which looks the path up in the table. The table is held by reference and must
 * outlive the server.
 */
#include "platform/gtk/asset_server.hpp"

#include <cstring>

namespace kelo::platform::gtk {
namespace {

// PortHeld is kept apart from Failed so that the caller can tell an occupied port from other
// errors.
enum class Listening { Yes, PortHeld, Failed };

// On failure `error` holds the reason.
Listening listenOnLoopback(SoupServer* server, std::uint16_t port, GError** error) {
  if (soup_server_listen_local(server, port, static_cast<SoupServerListenOptions>(0), error)) return Listening::Yes;
  // Drops what the failed attempt may have left bound, so the second attempt does not run into its
  // own socket.
  soup_server_disconnect(server);
  // An occupied port ends the attempt here; trying IPv4 alone could succeed beside another program
  // that holds the port on IPv6.
  if (g_error_matches(*error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE)) return Listening::PortHeld;
  // A system without IPv6 loopback still serves on 127.0.0.1.
  g_clear_error(error);
  // GLib expects an empty error at the start of a call, hence the clearing before this second
  // attempt.
  if (soup_server_listen_local(server, port, SOUP_SERVER_LISTEN_IPV4_ONLY, error)) return Listening::Yes;
  soup_server_disconnect(server);
  return g_error_matches(*error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE) ? Listening::PortHeld : Listening::Failed;
}

}  // namespace

AssetServer::AssetServer(const assets::AssetTable& table, SoupServer* server, std::uint16_t port)
    : table_(table), server_(server), port_(port) {
  // The null path makes this the handler for all paths. It receives `this` as a raw pointer, so
  // the object must not move; start therefore creates it on the heap.
  soup_server_add_handler(server_, nullptr, &AssetServer::handle, this, nullptr);
}

AssetServer::~AssetServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::variant<std::unique_ptr<AssetServer>, AssetServerFailure> AssetServer::start(const assets::AssetTable& table,
                                                                                  std::uint16_t port) {
  SoupServer* server = soup_server_new("server-header", nullptr, nullptr);
  GError* error = nullptr;
  const Listening listening = listenOnLoopback(server, port, &error);
  // The reference to `server` passes to the new object, whose destructor releases it; on failure
  // it is released below.
  if (listening == Listening::Yes) return std::unique_ptr<AssetServer>(new AssetServer(table, server, port));
  // The description copies the message, so it has to be built before the error is cleared.
  AssetServerFailure failure{
      .portHeld = listening == Listening::PortHeld,
      .description = "loopback port " + std::to_string(port) + ": " + (error ? error->message : "unknown error"),
  };
  g_clear_error(&error);
  g_object_unref(server);
  return failure;
}

void AssetServer::handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
  const auto* server = static_cast<AssetServer*>(self);
  const char* method = soup_server_message_get_method(message);
  auto* headers = soup_server_message_get_response_headers(message);
  if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
    // HTTP requires a 405 answer to name the permitted methods.
    soup_message_headers_replace(headers, "Allow", "GET, HEAD");
    soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    return;
  }
  auto served = server->table_.serve(path);
  if (!served) {
    soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  // The data folder keeps the webview's HTTP cache across runs; a newer
  // program must never be shown an older page.
  soup_message_headers_replace(headers, "Cache-Control", "no-cache");
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  // The bytes are copied because `served` ends with this function, while libsoup sends the
  // response afterwards.
  soup_server_message_set_response(message, served->contentType.c_str(), SOUP_MEMORY_COPY, served->bytes.data(),
                                   served->bytes.size());
}

}  // namespace kelo::platform::gtk
