/*
 * Runs an update in two steps that share a map of checked packages. `check` fetches the manifest
 * and records the package of a newer version; `fetchVerifiedPackage` accepts only a version
 * recorded there, then downloads, verifies and writes it. Callers therefore pass a version, not a
 * URL or signature.
 */
#include "updater/updater.hpp"

#include <stdexcept>

#include "updater/package_file.hpp"

namespace kelo::updater {

nlohmann::json offerToJson(const UpdateOffer& offer) {
  // A missing date or body becomes null, so the keys are there in either case.
  return {{"version", offer.version},
          {"currentVersion", offer.currentVersion},
          {"date", offer.date ? nlohmann::json(*offer.date) : nlohmann::json(nullptr)},
          {"body", offer.body ? nlohmann::json(*offer.body) : nlohmann::json(nullptr)},
          {"rawJson", offer.rawJson}};
}

Updater::Updater(UpdaterSettings settings) : settings_(std::move(settings)) {
  // Reads `settings_`, since the parameter has been moved from.
  auto running = parseSemVer(settings_.currentVersion);
  if (!running) throw std::invalid_argument("the running version is not semantic: " + settings_.currentVersion);
  running_ = std::move(*running);
  auto key = parseSigningKey(settings_.signingKeyBase64);
  if (auto* error = std::get_if<std::string>(&key)) throw std::invalid_argument("the update key: " + *error);
  key_ = std::get<SigningKey>(key);
}

CheckOutcome Updater::check(long timeoutMs) {
  if (timeoutMs <= 0) return {std::nullopt, "the time limit must be positive"};
  const auto fetched = fetchManifest(settings_.manifestUrl, timeoutMs,
                                     FetchRules{settings_.manifestProtocols, settings_.maxManifestBytes});
  if (!fetched.answer) return {std::nullopt, "the manifest could not be fetched: " + fetched.error};
  const auto status = fetched.answer->status;
  // Status 204 means no update: the result has neither offer nor error. It must be handled before
  // the range test, as 204 is also a 2xx status and its body would fail to parse.
  if (status == 204) return {};
  if (status < 200 || status > 299) return {std::nullopt, "the manifest answer has status " + std::to_string(status)};

  auto parsed = parseUpdateManifest(fetched.answer->body);
  if (auto* error = std::get_if<std::string>(&parsed)) return {std::nullopt, "invalid manifest: " + *error};
  auto& manifest = std::get<UpdateManifest>(parsed);
  // Only a strictly newer version is offered.
  if (comparePrecedence(manifest.parsedVersion, running_) <= 0) return {};

  auto package = choosePackage(manifest, settings_.platformKeys);
  if (auto* error = std::get_if<std::string>(&package)) return {std::nullopt, *error};
  {
    std::lock_guard lock(mutex_);
    // Recorded before the offer is returned, so a download can follow at once. The key is the
    // version text as given, and a later check that finds the same text replaces the package.
    checked_[manifest.version] = std::get<UpdatePackage>(std::move(package));
  }
  return {UpdateOffer{manifest.version, settings_.currentVersion, manifest.pubDate, manifest.notes,
                      std::move(manifest.raw)},
          {}};
}

VerifiedPackage Updater::fetchVerifiedPackage(const std::string& version, const DownloadCallbacks& callbacks) {
  UpdatePackage package;
  {
    // The entry is copied under the lock and the lock released before the download, so a long
    // transfer does not block checks or other downloads.
    std::lock_guard lock(mutex_);
    const auto found = checked_.find(version);
    if (found == checked_.end()) return {{}, "no update with version " + version + " was found by a check"};
    package = found->second;
  }
  const auto downloaded = downloadPackage(package.url, FetchRules{settings_.packageProtocols, settings_.maxPackageBytes},
                                          settings_.downloadStallSeconds, callbacks);
  if (!downloaded.answer) return {{}, "the download failed: " + downloaded.error};
  // Verification works on the bytes in memory, and those same bytes are written below, so a
  // refused package never reaches the disk.
  if (auto error = verifySignature(key_, downloaded.answer->body, package.signature)) {
    return {{}, "the package was refused: " + *error};
  }
  auto file = writePackageFile(downloaded.answer->body, settings_.packageFileSuffix);
  return {std::move(file.path), std::move(file.error)};
}

}  // namespace kelo::updater
