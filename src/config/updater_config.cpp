/*
 * Gathers the compiled-in updater values into one settings object, taking the manifest address
 * from updateManifestUrl() so that a test build's override reaches the updater too.
 */
#include "config/updater_config.hpp"

#include <cstdlib>

#include "config/endpoints.hpp"
#include "config/shell_config.hpp"
#include "updater/platform_keys.hpp"

namespace kelo::config {

std::string updateManifestUrl() {
#ifdef KELO_AUTOMATION
  // A variable that is set but empty counts as unset, so the compiled-in address stays in force.
  if (const char* override = std::getenv("KELO_TEST_UPDATE_MANIFEST_URL"); override && *override) return override;
#endif
  return endpoints::UPDATE_MANIFEST_URL;
}

updater::UpdaterSettings updaterSettings() {
  updater::UpdaterSettings settings;
  settings.manifestUrl = updateManifestUrl();
  settings.currentVersion = VERSION;
  settings.platformKeys = updater::PLATFORM_KEYS;
  settings.signingKeyBase64 = UPDATE_SIGNING_KEY;
#ifdef KELO_AUTOMATION
  // The test build's fakes serve plain HTTP on loopback.
  settings.manifestProtocols = "http,https";
#endif
  settings.packageFileSuffix = updater::PACKAGE_FILE_SUFFIX;
  return settings;
}

}  // namespace kelo::config
