// InstallerLauncher with GLib's process spawning.
#pragma once

#include "platform/installer_launcher.hpp"

namespace kelo::platform::gtk {

class SpawnedInstaller final : public InstallerLauncher {
 public:
  std::optional<std::string> start(const std::string& command, const std::string& packagePath) override;
};

}  // namespace kelo::platform::gtk
