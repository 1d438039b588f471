#include "platform/gtk/spawned_installer.hpp"

#include <glib.h>

namespace kelo::platform::gtk {

std::optional<std::string> SpawnedInstaller::start(const std::string& command, const std::string& packagePath) {
  gchar* argv[] = {const_cast<gchar*>(command.c_str()), const_cast<gchar*>(packagePath.c_str()), nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib spawns through an intermediate
  // process, so the installer is nobody's child once we have exited and
  // keeps running while the program it replaces is gone.
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
    std::string reason = error ? error->message : "unknown error";
    g_clear_error(&error);
    return "the installer could not be started: " + reason;
  }
  return std::nullopt;
}

}  // namespace kelo::platform::gtk
