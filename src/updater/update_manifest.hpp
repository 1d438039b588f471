// `UpdateManifest`, the document at UPDATE_MANIFEST_URL, and the choice of
// the package for this platform. Pure; no I/O.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "updater/semver.hpp"

namespace kelo::updater {

struct UpdatePackage {
  std::string url;        // absolute http(s) URL of the installer package
  std::string signature;  // Base64 of the detached signature file
};

struct UpdateManifest {
  std::string version;  // as given ("version", else "name")
  SemVer parsedVersion;
  std::optional<std::string> notes;
  std::optional<std::string> pubDate;  // valid RFC 3339 when present
  // "platforms" as given (entries are checked only when chosen); when
  // absent, the single-package form's "url" and "signature".
  std::optional<nlohmann::json> platforms;
  std::optional<UpdatePackage> single;
  nlohmann::json raw;
};

// The manifest, or why it is not a valid one.
using ManifestOutcome = std::variant<UpdateManifest, std::string>;
ManifestOutcome parseUpdateManifest(std::string_view body);

// The entry of the first platform key present in "platforms", or the single
// package; the error when there is none or it is malformed.
using PackageOutcome = std::variant<UpdatePackage, std::string>;
PackageOutcome choosePackage(const UpdateManifest& manifest, std::span<const std::string_view> platformKeys);

}  // namespace kelo::updater
