/*
 * Opens the listening socket for a literal IP address, trying IPv4 before IPv6, and returns the
 * descriptor with its URL. Host names are not resolved. On success the caller owns the descriptor;
 * when bind or listen fails it is closed before the exception is thrown.
 */
#include "listen_socket.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kelo::sync {
namespace {

constexpr int LISTEN_BACKLOG = 511;

std::string failure(const std::string& what, int error) { return what + ": " + std::strerror(error); }

}  // namespace

ListenSocket openListenSocket(const std::string& address, std::uint16_t port) {
  // Large enough for either family, and zeroed so that the IPv6 fields not set below, such as the
  // scope id, stay 0.
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
  } else {
    throw std::runtime_error("not an IP address: " + address);
  }

  const int fd = socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(failure("cannot open a socket", errno));
  const int on = 1;
  // Lets a restarted server bind its port while connections of the previous run are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(fd, LISTEN_BACKLOG) != 0) {
    // close() may overwrite errno, so the reason is saved first.
    const int error = errno;
    close(fd);
    throw std::runtime_error(failure("cannot listen on " + address + " port " + std::to_string(port), error));
  }

  sockaddr_storage bound{};
  socklen_t boundLength = sizeof bound;
  // Port 0 lets the system choose, so the real port has to be read back from the bound socket.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  char text[INET6_ADDRSTRLEN] = {};
  std::uint16_t boundPort = 0;
  std::string host;
  if (bound.ss_family == AF_INET6) {
    const auto* b6 = reinterpret_cast<const sockaddr_in6*>(&bound);
    inet_ntop(AF_INET6, &b6->sin6_addr, text, sizeof text);
    host = std::string("[") + text + "]";
    boundPort = ntohs(b6->sin6_port);
  } else {
    const auto* b4 = reinterpret_cast<const sockaddr_in*>(&bound);
    inet_ntop(AF_INET, &b4->sin_addr, text, sizeof text);
    host = text;
    boundPort = ntohs(b4->sin_port);
  }
  return {fd, "https://" + host + ":" + std::to_string(boundPort) + "/"};
}

}  // namespace kelo::sync
