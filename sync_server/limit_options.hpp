// The serve command's options for connection caps and time limits: their
// GOption entries and their check. Times are given in seconds (fractions
// allowed, so tests can use short ones).
#pragma once

#include <cstdint>
#include <string>

#include <glib.h>

#include "connection_limits.hpp"

namespace kelo::sync {

class LimitOptions {
 public:
  LimitOptions();
  // Entries for g_option_context_add_main_entries(), writing into this object.
  GOptionEntry* entries() { return entries_; }
  // The limits given, with defaults for the rest; the connection cap is
  // kept within the descriptor limit unless it was given. Sets `error`
  // and answers false on a bad value; `warning` is set for a cap above the
  // descriptor limit.
  bool resolve(std::uint64_t descriptorLimit, ConnectionLimits& limits, std::string& error, std::string& warning) const;

 private:
  gint64 maxConnections_ = -1;
  gint64 maxConnectionsPerAddress_;
  gdouble handshakeSeconds_;
  gdouble headerSeconds_;
  gdouble idleSeconds_;
  gdouble transferSeconds_;
  GOptionEntry entries_[7];
};

}  // namespace kelo::sync
