// The self-updater's compiled-in settings: where it looks, which key it
// trusts, how it hands a package over. A test build replaces the manifest
// address (KELO_TEST_UPDATE_MANIFEST_URL), compiles in a throwaway key and
// points the installer at a recording script; a release build has no
// run-time override.
#pragma once

#include "updater/updater.hpp"

namespace kelo::config {

// The public half of the update signing key: Base64 of the minisign public
// key file (packaging/update-key.pub, compiled in by the build).
extern const char* const UPDATE_SIGNING_KEY;

// Run with the verified package's path as its one argument; it installs the
// package without questions beyond the system's own authorisation and starts
// the program again. Set at build time (KELO_INSTALLER_COMMAND).
extern const char* const UPDATE_INSTALLER_COMMAND;

// UPDATE_MANIFEST_URL, or in a test build the environment's
// KELO_TEST_UPDATE_MANIFEST_URL when set.
std::string updateManifestUrl();

updater::UpdaterSettings updaterSettings();

}  // namespace kelo::config
