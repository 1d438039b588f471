/*
 * Keeps the caps and timeouts of the command line as plain numbers and turns them into
 * ConnectionLimits. The constructor fills the fields with defaults and points GOption at them;
 * parsing overwrites the ones that were given. resolve() then checks the values and converts
 * seconds to milliseconds, so it must run after the parse and on the same object.
 */
#include "limit_options.hpp"

#include <cmath>

namespace kelo::sync {

// The entries hold the addresses of this object's fields, so it must outlive the parse. A copy's
// entries would still write into the original.
LimitOptions::LimitOptions() {
  const ConnectionLimits defaults;
  maxConnectionsPerAddress_ = static_cast<gint64>(defaults.maxConnectionsPerAddress);
  handshakeSeconds_ = defaults.timeouts.handshakeMs / 1000.0;
  headerSeconds_ = defaults.timeouts.headerMs / 1000.0;
  idleSeconds_ = defaults.timeouts.idleMs / 1000.0;
  transferSeconds_ = defaults.timeouts.transferMs / 1000.0;
  GOptionEntry entries[] = {
      {"max-connections", 0, 0, G_OPTION_ARG_INT64, &maxConnections_,
       "Connections held at once; more are closed at once (default 1024, within the descriptor limit)", "N"},
      {"max-connections-per-address", 0, 0, G_OPTION_ARG_INT64, &maxConnectionsPerAddress_,
       "Connections held at once from one address (default 64; 0 for no cap)", "N"},
      {"handshake-timeout", 0, 0, G_OPTION_ARG_DOUBLE, &handshakeSeconds_,
       "Seconds from accepting a connection to its first request line (default 10)", "S"},
      {"header-timeout", 0, 0, G_OPTION_ARG_DOUBLE, &headerSeconds_,
       "Seconds from a request line to the end of its head (default 30)", "S"},
      {"idle-timeout", 0, 0, G_OPTION_ARG_DOUBLE, &idleSeconds_,
       "Seconds a kept-alive connection may wait for its next request (default 60)", "S"},
      {"transfer-timeout", 0, 0, G_OPTION_ARG_DOUBLE, &transferSeconds_,
       "Seconds a body or an answer may make no progress (default 60)", "S"},
      {}};
  // Six options and the empty entry that ends the list for GOption fill entries_[7] exactly;
  // another option needs a larger array.
  std::copy(std::begin(entries), std::end(entries), entries_);
}

// On false, `limits` may already hold some of the new values, so the caller must not go on with
// it.
bool LimitOptions::resolve(std::uint64_t descriptorLimit, ConnectionLimits& limits, std::string& error,
                           std::string& warning) const {
  const std::size_t withinDescriptors = connectionsWithinDescriptors(descriptorLimit);
  // -1 is the field's initial value and means "not given", which is why it passes here while 0 and
  // -2 are refused.
  if (maxConnections_ == 0 || maxConnections_ < -1) {
    error = "--max-connections must be positive";
    return false;
  }
  if (maxConnectionsPerAddress_ < 0) {
    error = "--max-connections-per-address must not be negative";
    return false;
  }
  if (maxConnections_ > 0) {
    limits.maxConnections = static_cast<std::size_t>(maxConnections_);
    // A cap that was given is kept even when it is too high; the caller only gets the warning.
    if (limits.maxConnections > withinDescriptors) {
      warning = "--max-connections " + std::to_string(limits.maxConnections) + " exceeds what the descriptor limit (" +
                std::to_string(descriptorLimit) + ") leaves room for (" + std::to_string(withinDescriptors) +
                "); raise the limit (LimitNOFILE) or lower the cap";
    }
  } else {
    limits.maxConnections = std::min(ConnectionLimits{}.maxConnections, withinDescriptors);
  }
  limits.maxConnectionsPerAddress = static_cast<std::size_t>(maxConnectionsPerAddress_);

  const struct {
    const char* name;
    gdouble seconds;
    std::int64_t* targetMs;
  } times[] = {
      {"--handshake-timeout", handshakeSeconds_, &limits.timeouts.handshakeMs},
      {"--header-timeout", headerSeconds_, &limits.timeouts.headerMs},
      {"--idle-timeout", idleSeconds_, &limits.timeouts.idleMs},
      {"--transfer-timeout", transferSeconds_, &limits.timeouts.transferMs},
  };
  for (const auto& time : times) {
    // Written as !(x > 0) so that NaN, which fails every comparison, is refused too. An accepted
    // 0.25 becomes 250 ms.
    if (!(time.seconds > 0) || time.seconds > 86'400) {
      error = std::string(time.name) + " must lie above 0 and at most 86400 seconds";
      return false;
    }
    *time.targetMs = std::llround(time.seconds * 1000);
  }
  return true;
}

}  // namespace kelo::sync
