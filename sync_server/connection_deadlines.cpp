/*
 * Keeps, for each tracked connection, the moment its current phase ends. Opening a connection
 * creates its entry, later phases only overwrite it, and expiry or closing removes it. Callers
 * must pass times from one and the same millisecond clock.
 */
#include "connection_deadlines.hpp"

namespace kelo::sync {

// Inserting here would bring back an entry that takeExpired() has removed, and the connection
// could then be reported again.
void ConnectionDeadlines::setDeadline(ConnectionId connection, std::int64_t deadlineMs) {
  const auto it = deadlines_.find(connection);
  if (it == deadlines_.end()) return;  // not (or no longer) tracked: its closing is under way
  it->second = deadlineMs;
}

void ConnectionDeadlines::opened(ConnectionId connection, std::int64_t nowMs) {
  deadlines_[connection] = nowMs + timeouts_.handshakeMs;
}

void ConnectionDeadlines::requestStarted(ConnectionId connection, std::int64_t nowMs) {
  setDeadline(connection, nowMs + timeouts_.headerMs);
}

void ConnectionDeadlines::headReceived(ConnectionId connection) { setDeadline(connection, NO_DEADLINE); }

void ConnectionDeadlines::answered(ConnectionId connection, std::int64_t nowMs) {
  setDeadline(connection, nowMs + timeouts_.idleMs);
}

void ConnectionDeadlines::closed(ConnectionId connection) { deadlines_.erase(connection); }

// A deadline equal to nowMs counts as passed: opened at 5'000 with a 10'000 limit, a connection
// expires at 15'000. Erasing yields the next iterator, so only the other branch advances.
std::vector<ConnectionDeadlines::ConnectionId> ConnectionDeadlines::takeExpired(std::int64_t nowMs) {
  std::vector<ConnectionId> expired;
  for (auto it = deadlines_.begin(); it != deadlines_.end();) {
    if (it->second != NO_DEADLINE && it->second <= nowMs) {
      expired.push_back(it->first);
      it = deadlines_.erase(it);
    } else {
      ++it;
    }
  }
  return expired;
}

std::optional<std::int64_t> ConnectionDeadlines::nextDeadlineMs() const {
  std::optional<std::int64_t> earliest;
  for (const auto& [connection, deadlineMs] : deadlines_) {
    if (deadlineMs != NO_DEADLINE && (!earliest || deadlineMs < *earliest)) earliest = deadlineMs;
  }
  return earliest;
}

}  // namespace kelo::sync
