// Starts an update installer as a process of its own that outlives the
// program. Main thread.
#pragma once

#include <optional>
#include <string>

namespace kelo::platform {

class InstallerLauncher {
 public:
  virtual ~InstallerLauncher() = default;
  // Runs `command` with `packagePath` as its one argument, detached; the
  // error text when it cannot be started.
  virtual std::optional<std::string> start(const std::string& command, const std::string& packagePath) = 0;
};

}  // namespace kelo::platform
