// How many connections the server holds at once, overall and per address,
// and how long it waits on each. Beyond a cap, a new connection is closed
// at once, before any TLS work, and those already held are served on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "connection_deadlines.hpp"

namespace kelo::sync {

struct ConnectionLimits {
  std::size_t maxConnections = 1024;
  std::size_t maxConnectionsPerAddress = 64;  // a household behind one address has a few devices
  ConnectionTimeouts timeouts{};
};

// Descriptors the process needs besides its connections: standard streams,
// the listening socket, the event loop's, the two database connections with
// their journal files.
inline constexpr std::uint64_t RESERVED_DESCRIPTORS = 32;

// The most connections the descriptor limit leaves room for; a connection
// cap above it would end in refused accepts instead of clean shedding.
inline std::size_t connectionsWithinDescriptors(std::uint64_t descriptorLimit) {
  return descriptorLimit > RESERVED_DESCRIPTORS * 2 ? static_cast<std::size_t>(descriptorLimit - RESERVED_DESCRIPTORS)
                                                    : static_cast<std::size_t>(std::max<std::uint64_t>(descriptorLimit / 2, 1));
}

}  // namespace kelo::sync
