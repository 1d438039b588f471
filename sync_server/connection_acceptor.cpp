#include "connection_acceptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <glib-unix.h>

namespace kelo::sync {
namespace {

// Connections taken per turn of the loop, so that a flood of new ones
// cannot starve the connections already held.
constexpr int ACCEPTS_PER_TURN = 64;
constexpr guint PAUSE_WHEN_EXHAUSTED_MS = 100;

int openReserve() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

}  // namespace

ConnectionAcceptor::ConnectionAcceptor(int listenFd, Hand hand, std::function<void()> afterBatch)
    : listenFd_(listenFd), hand_(std::move(hand)), afterBatch_(std::move(afterBatch)), reserveFd_(openReserve()) {
  watchId_ = g_unix_fd_add(listenFd_, G_IO_IN, onAcceptable, this);
}

ConnectionAcceptor::~ConnectionAcceptor() {
  if (watchId_) g_source_remove(watchId_);
  if (pauseTimerId_) g_source_remove(pauseTimerId_);
  if (reserveFd_ >= 0) close(reserveFd_);
}

gboolean ConnectionAcceptor::onAcceptable(gint, GIOCondition, gpointer self) {
  auto* acceptor = static_cast<ConnectionAcceptor*>(self);
  acceptor->acceptWaiting();
  if (acceptor->afterBatch_) acceptor->afterBatch_();
  return G_SOURCE_CONTINUE;
}

void ConnectionAcceptor::acceptWaiting() {
  for (int i = 0; i < ACCEPTS_PER_TURN; ++i) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      // Answers are written as a few small TLS records; without this, the
      // last of them waits for the peer's delayed acknowledgement (~40 ms).
      const int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      hand_(fd, reinterpret_cast<sockaddr*>(&address), length);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      if (shedOne()) continue;
      pause();
    }
    return;  // EAGAIN: nothing more waiting
  }
}

// Out of descriptors: the reserve makes room to take the first waiting
// connection and close it, instead of leaving it (and the listening socket's
// readiness) in place, which would wake the loop forever.
bool ConnectionAcceptor::shedOne() {
  if (reserveFd_ >= 0) close(reserveFd_);
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) close(fd);
  reserveFd_ = openReserve();
  return fd >= 0;
}

// Not even the reserve was left (another part of the process took it): the
// listening socket stays readable, so it is left alone for a moment rather
// than waking the loop without pause.
void ConnectionAcceptor::pause() {
  if (!watchId_) return;
  g_source_remove(watchId_);
  watchId_ = 0;
  pauseTimerId_ = g_timeout_add(PAUSE_WHEN_EXHAUSTED_MS, onPauseOver, this);
}

gboolean ConnectionAcceptor::onPauseOver(gpointer self) {
  auto* acceptor = static_cast<ConnectionAcceptor*>(self);
  acceptor->pauseTimerId_ = 0;
  acceptor->watchId_ = g_unix_fd_add(acceptor->listenFd_, G_IO_IN, onAcceptable, acceptor);
  return G_SOURCE_REMOVE;
}

}  // namespace kelo::sync
