#include "platform/gtk/web_painting.hpp"

#include <glib.h>
#include <webkit2/webkit2.h>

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

bool graphicsEmulated() {
  return mesaFlagSet("LIBGL_ALWAYS_SOFTWARE") || softwareDriverChosen() || !graphicsDevicePresent();
}

// Features of the engine's settings this shell sets, by identifier; one the
// installed engine does not know is left alone.
void setEngineFeature(WebKitSettings* settings, const char* identifier, bool enabled) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), identifier) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, enabled ? TRUE : FALSE);
      break;
    }
  }
  webkit_feature_list_unref(features);
}

}  // namespace

void paintOnCpuWhereGraphicsAreEmulated() {
  if (g_getenv(CPU_PAINTING)) return;
  if (graphicsEmulated()) g_setenv(CPU_PAINTING, "1", TRUE);
}

void compositeForThisMachine(WebKitSettings* settings) {
  if (!graphicsEmulated()) return;
  if (g_strcmp0(g_getenv(CPU_PAINTING), "0") != 0) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return;
  }
  // The user chose the GPU path on such a machine: compositing stays, and
  // redraws only what changed.
  setEngineFeature(settings, "UseDamagingInformationForCompositing", true);
  // Separate rectangles: one box around a changed time text and a changed
  // meter far apart would cover most of the window again.
  setEngineFeature(settings, "UnifyDamagedRegions", false);
}

}  // namespace kelo::platform::gtk
