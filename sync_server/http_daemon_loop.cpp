/*
 * Every wake-up leads to one turn: the daemon runs, then the caller's hook, then the timer is set
 * anew. The timer fires once, and timerId_ is nonzero only while one is pending. Both sources hold
 * a bare pointer to this object, so the destructor removes them.
 */
#include "http_daemon_loop.hpp"

#include <algorithm>
#include <stdexcept>

#include <glib-unix.h>
#include <microhttpd.h>

namespace kelo::sync {

std::int64_t monotonicNowMs() { return g_get_monotonic_time() / 1000; }

HttpDaemonLoop::HttpDaemonLoop(MHD_Daemon* daemon, Hooks hooks) : daemon_(daemon), hooks_(std::move(hooks)) {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD);
  if (!info || info->epoll_fd < 0) throw std::runtime_error("the HTTP daemon has no epoll descriptor");
  watchId_ = g_unix_fd_add(info->epoll_fd, G_IO_IN, onReady, this);
  rearmTimer();
}

HttpDaemonLoop::~HttpDaemonLoop() {
  if (watchId_) g_source_remove(watchId_);
  if (timerId_) g_source_remove(timerId_);
}

gboolean HttpDaemonLoop::onReady(gint, GIOCondition, gpointer self) {
  static_cast<HttpDaemonLoop*>(self)->turn();
  return G_SOURCE_CONTINUE;
}

gboolean HttpDaemonLoop::onTimer(gpointer self) {
  auto* loop = static_cast<HttpDaemonLoop*>(self);
  // Cleared before turn(), which may store a new timer's id here; clearing it afterwards would
  // lose that id.
  loop->timerId_ = 0;
  loop->turn();
  return G_SOURCE_REMOVE;
}

void HttpDaemonLoop::wake() {
  if (timerId_) g_source_remove(timerId_);
  timerId_ = g_timeout_add(0, onTimer, this);
}

void HttpDaemonLoop::turn() {
  MHD_run(daemon_);
  if (hooks_.afterTurn) hooks_.afterTurn();
  // Comes after the hook, so the wait reflects the deadlines the hook leaves.
  rearmTimer();
}

void HttpDaemonLoop::rearmTimer() {
  std::optional<std::int64_t> waitMs;
  MHD_UNSIGNED_LONG_LONG daemonWaitMs = 0;
  if (MHD_get_timeout(daemon_, &daemonWaitMs) == MHD_YES) {
    waitMs = static_cast<std::int64_t>(std::min<MHD_UNSIGNED_LONG_LONG>(daemonWaitMs, 3'600'000));
  }
  if (const auto deadline = hooks_.nextDeadlineMs ? hooks_.nextDeadlineMs() : std::nullopt) {
    // A deadline 200 ms past gives 0, not -200, which would become a huge unsigned wait.
    const std::int64_t untilDeadlineMs = std::max<std::int64_t>(0, *deadline - monotonicNowMs());
    waitMs = waitMs ? std::min(*waitMs, untilDeadlineMs) : untilDeadlineMs;
  }
  if (timerId_) g_source_remove(timerId_);
  timerId_ = waitMs ? g_timeout_add(static_cast<guint>(*waitMs), onTimer, this) : 0;
}

}  // namespace kelo::sync
