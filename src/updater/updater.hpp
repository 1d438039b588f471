// The self-updater: the update check and the download, signature check and
// hand-over of a checked package. Platform-free; starting the installer is
// the platform's job (platform::InstallerLauncher).
//
// Thread use: `check` and `fetchVerifiedPackage` block on the network and
// run on worker threads, any number at once; the record of checked offers
// is shared between them under a lock.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "updater/http_fetch.hpp"
#include "updater/minisign_verify.hpp"
#include "updater/update_manifest.hpp"

namespace kelo::updater {

struct UpdaterSettings {
  std::string manifestUrl;
  std::string currentVersion;                // Semantic Versioning text
  std::span<const std::string_view> platformKeys;
  std::string signingKeyBase64;              // Base64 of the public-key file
  const char* manifestProtocols = "https";   // "http,https" only in a test build
  const char* packageProtocols = "http,https";
  std::string packageFileSuffix = ".deb";
  std::size_t maxManifestBytes = 1 << 20;
  std::size_t maxPackageBytes = std::size_t{512} << 20;
  long downloadStallSeconds = 30;
};

// What a check found: the record handed to the page.
struct UpdateOffer {
  std::string version;
  std::string currentVersion;
  std::optional<std::string> date;  // "pub_date" as given
  std::optional<std::string> body;  // "notes"
  nlohmann::json rawJson;
};

nlohmann::json offerToJson(const UpdateOffer& offer);

// The outcome of a check: an offer, no update, or the error.
struct CheckOutcome {
  std::optional<UpdateOffer> offer;
  std::string error;  // empty when the check worked
};

// Either the path of the verified package written to a temporary file, or
// the error. Nothing is written unless the signature holds.
struct VerifiedPackage {
  std::string path;
  std::string error;
};

class Updater {
 public:
  // Throws std::invalid_argument when the configured key or running version
  // is malformed: a build that cannot verify anything must not start.
  explicit Updater(UpdaterSettings settings);

  CheckOutcome check(long timeoutMs);

  // Downloads the package of an offer with `version` found by an earlier
  // check of this run, reporting to `callbacks`; verifies its signature;
  // writes it to a private temporary file.
  VerifiedPackage fetchVerifiedPackage(const std::string& version, const DownloadCallbacks& callbacks);

  const UpdaterSettings& settings() const { return settings_; }

 private:
  UpdaterSettings settings_;
  SemVer running_;
  SigningKey key_;
  std::mutex mutex_;
  std::map<std::string, UpdatePackage> checked_;  // offered version → package
};

}  // namespace kelo::updater
