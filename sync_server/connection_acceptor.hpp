// Accepts connections on the listening socket from the GLib main loop and
// hands each to the HTTP library, which holds it or, over a cap, closes it
// at once. When the process has no descriptor left, the waiting connection
// is still taken and closed (with a descriptor kept in reserve for this), so
// a flood never leaves the server stuck in front of a full queue: it sheds,
// and accepts again as soon as connections end.
#pragma once

#include <functional>

#include <glib.h>
#include <sys/socket.h>

namespace kelo::sync {

class ConnectionAcceptor {
 public:
  // `hand` takes over the accepted socket (non-blocking, close-on-exec).
  using Hand = std::function<void(int fd, const sockaddr* address, socklen_t length)>;
  // `afterBatch` runs after each round of accepting.
  ConnectionAcceptor(int listenFd, Hand hand, std::function<void()> afterBatch);
  ~ConnectionAcceptor();
  ConnectionAcceptor(const ConnectionAcceptor&) = delete;
  ConnectionAcceptor& operator=(const ConnectionAcceptor&) = delete;

 private:
  static gboolean onAcceptable(gint fd, GIOCondition condition, gpointer self);
  static gboolean onPauseOver(gpointer self);
  void acceptWaiting();
  bool shedOne();
  void pause();

  int listenFd_;
  Hand hand_;
  std::function<void()> afterBatch_;
  int reserveFd_ = -1;
  guint watchId_ = 0;
  guint pauseTimerId_ = 0;
};

}  // namespace kelo::sync
