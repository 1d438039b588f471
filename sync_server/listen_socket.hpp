// The server's listening TCP socket, opened here rather than by the HTTP
// library so that a bad address or a taken port is reported with its reason.
#pragma once

#include <cstdint>
#include <string>

namespace kelo::sync {

struct ListenSocket {
  int fd = -1;
  std::string url;  // https://address:port/, with the port the system gave
};

// Binds and listens (non-blocking, close-on-exec). Throws std::runtime_error
// with a readable reason.
ListenSocket openListenSocket(const std::string& address, std::uint16_t port);

}  // namespace kelo::sync
