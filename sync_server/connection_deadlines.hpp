// The time limits of the server's connections, as rules without a clock or
// a socket: each connection is in one phase, and the phases that wait on
// the peer end at a fixed moment, however slowly the peer sends. A TLS
// handshake, a request head or an idle keep-alive connection therefore ends
// on time even when its peer sends a byte a second. While a request is being
// worked on (its body arriving, its answer leaving, a save waiting for its
// commit) no deadline runs here; the HTTP library ends a transfer that makes
// no progress. Not thread-safe; the server's one thread owns it.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kelo::sync {

struct ConnectionTimeouts {
  std::int64_t handshakeMs = 10'000;  // accepted → the first request line (TLS handshake included)
  std::int64_t headerMs = 30'000;     // a request line → the end of its head
  std::int64_t idleMs = 60'000;       // an answer sent → the next request line
  std::int64_t transferMs = 60'000;   // a body or an answer making no progress
};

class ConnectionDeadlines {
 public:
  using ConnectionId = const void*;

  explicit ConnectionDeadlines(ConnectionTimeouts timeouts) : timeouts_(timeouts) {}

  void opened(ConnectionId connection, std::int64_t nowMs);
  void requestStarted(ConnectionId connection, std::int64_t nowMs);
  void headReceived(ConnectionId connection);
  void answered(ConnectionId connection, std::int64_t nowMs);
  void closed(ConnectionId connection);

  // The connections whose deadline has passed; each is named once (its
  // closing is under way), and closed() forgets it.
  std::vector<ConnectionId> takeExpired(std::int64_t nowMs);

  // The earliest deadline still running.
  std::optional<std::int64_t> nextDeadlineMs() const;

 private:
  static constexpr std::int64_t NO_DEADLINE = -1;
  void setDeadline(ConnectionId connection, std::int64_t deadlineMs);

  ConnectionTimeouts timeouts_;
  std::unordered_map<ConnectionId, std::int64_t> deadlines_;
};

}  // namespace kelo::sync
