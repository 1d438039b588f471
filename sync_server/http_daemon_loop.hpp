// Drives a libmicrohttpd daemon from the GLib main loop of the thread that
// creates it: the daemon's epoll descriptor is watched, and one timer wakes
// the loop for whichever comes first, the daemon's own next time-out or the
// caller's next deadline. All the daemon's callbacks therefore run on that
// thread, beside the server's other work, without locks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <glib.h>

struct MHD_Daemon;

namespace kelo::sync {

class HttpDaemonLoop {
 public:
  struct Hooks {
    // The caller's earliest deadline (monotonic milliseconds), if any.
    std::function<std::optional<std::int64_t>()> nextDeadlineMs;
    // Runs after each turn of the daemon, for the caller's due work.
    std::function<void()> afterTurn;
  };

  // The daemon must run with MHD_USE_EPOLL and no thread of its own.
  HttpDaemonLoop(MHD_Daemon* daemon, Hooks hooks);
  ~HttpDaemonLoop();
  HttpDaemonLoop(const HttpDaemonLoop&) = delete;
  HttpDaemonLoop& operator=(const HttpDaemonLoop&) = delete;

  // Runs a turn soon: after work done outside the daemon's callbacks
  // (a connection resumed, a deadline moved).
  void wake();

 private:
  static gboolean onReady(gint fd, GIOCondition condition, gpointer self);
  static gboolean onTimer(gpointer self);
  void turn();
  void rearmTimer();

  MHD_Daemon* daemon_;
  Hooks hooks_;
  guint watchId_ = 0;
  guint timerId_ = 0;
};

// Monotonic milliseconds, the clock of every deadline in the server.
std::int64_t monotonicNowMs();

}  // namespace kelo::sync
