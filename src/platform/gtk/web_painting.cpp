#include "platform/gtk/web_painting.hpp"

#include <glib.h>

#include <filesystem>

namespace kelo::platform::gtk {
namespace {

constexpr const char* CPU_PAINTING = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Mesa reads a boolean variable as true unless it is empty or one of its
// words for false.
bool mesaFlagSet(const char* name) {
  const char* value = g_getenv(name);
  if (!value || !*value) return false;
  for (const char* no : {"0", "n", "no", "f", "false"}) {
    if (g_ascii_strcasecmp(value, no) == 0) return false;
  }
  return true;
}

bool softwareDriverChosen() {
  const char* driver = g_getenv("GALLIUM_DRIVER");
  return driver && (g_strcmp0(driver, "llvmpipe") == 0 || g_strcmp0(driver, "softpipe") == 0);
}

// A DRM render node is what the webview's GPU path opens; without one, Mesa
// falls back to its software rasteriser.
bool graphicsDevicePresent() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void paintOnCpuWhereGraphicsAreEmulated() {
  if (g_getenv(CPU_PAINTING)) return;
  if (mesaFlagSet("LIBGL_ALWAYS_SOFTWARE") || softwareDriverChosen() || !graphicsDevicePresent()) {
    g_setenv(CPU_PAINTING, "1", TRUE);
  }
}

}  // namespace kelo::platform::gtk
