/*
 * Parses the manifest text into checked fields and later picks one package from it. Top-level
 * fields are checked while parsing, but the entries under "platforms" only when one is chosen, so
 * a broken entry for another system does not spoil the manifest. Failures come back as the string
 * alternative of the outcome.
 */
#include "updater/update_manifest.hpp"

#include "updater/rfc3339.hpp"

namespace kelo::updater {
namespace {

// Absent and null are the same; any other non-string value is an error.
std::variant<std::optional<std::string>, std::string> optionalText(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_string()) return std::string("\"") + key + "\" is not a string";
  return std::optional<std::string>{found->get<std::string>()};
}

bool isHttpUrl(std::string_view url) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

// Serves both the top-level object and a platform entry; `where` only names the place in error
// texts.
PackageOutcome packageFrom(const nlohmann::json& object, std::string_view where) {
  const std::string place(where);
  if (!object.is_object()) return place + " is not an object";
  const auto url = object.find("url");
  const auto signature = object.find("signature");
  if (url == object.end() || !url->is_string()) return place + " has no \"url\" text";
  if (signature == object.end() || !signature->is_string()) return place + " has no \"signature\" text";
  if (!isHttpUrl(url->get<std::string>())) return place + " has no absolute http(s) \"url\"";
  return UpdatePackage{url->get<std::string>(), signature->get<std::string>()};
}

}  // namespace

ManifestOutcome parseUpdateManifest(std::string_view body) {
  // With exceptions turned off, a syntax error yields a discarded value, which must be tested
  // before any other use.
  auto document = nlohmann::json::parse(body, nullptr, false);
  if (document.is_discarded()) return std::string("the manifest is not JSON");
  if (!document.is_object()) return std::string("the manifest is not a JSON object");

  UpdateManifest manifest;
  // "name" is consulted only when "version" is absent. A "version" that is null or a number is an
  // error, even beside a good "name".
  const auto version = document.contains("version") ? document.find("version") : document.find("name");
  if (version == document.end() || !version->is_string()) return std::string("the manifest names no version");
  manifest.version = version->get<std::string>();
  auto parsed = parseSemVer(manifest.version);
  if (!parsed) return "the manifest's version " + nlohmann::json(manifest.version).dump() + " is not semantic";
  manifest.parsedVersion = std::move(*parsed);

  auto notes = optionalText(document, "notes");
  if (auto* error = std::get_if<std::string>(&notes)) return *error;
  // Chosen by index: 0 holds the optional value, 1 the error.
  manifest.notes = std::get<0>(std::move(notes));
  auto pubDate = optionalText(document, "pub_date");
  if (auto* error = std::get_if<std::string>(&pubDate)) return *error;
  manifest.pubDate = std::get<0>(std::move(pubDate));
  if (manifest.pubDate && !isRfc3339DateTime(*manifest.pubDate)) {
    return "\"pub_date\" " + nlohmann::json(*manifest.pubDate).dump() + " is not an RFC 3339 date-time";
  }

  // When "platforms" is present, a top-level "url" is not looked at. Unlike the optional texts, a
  // null here counts as present and is refused.
  if (const auto platforms = document.find("platforms"); platforms != document.end()) {
    if (!platforms->is_object()) return std::string("\"platforms\" is not an object");
    manifest.platforms = *platforms;
  } else {
    auto single = packageFrom(document, "the manifest");
    if (auto* error = std::get_if<std::string>(&single)) return *error;
    manifest.single = std::get<UpdatePackage>(std::move(single));
  }
  // Moved last, because the lookups above still read `document`; "platforms" was copied out
  // before.
  manifest.raw = std::move(document);
  return manifest;
}

PackageOutcome choosePackage(const UpdateManifest& manifest, std::span<const std::string_view> platformKeys) {
  if (!manifest.platforms) {
    if (manifest.single) return *manifest.single;
    return std::string("the manifest offers no package");
  }
  for (const auto key : platformKeys) {
    const auto entry = manifest.platforms->find(std::string(key));
    // The first key present decides, even if its entry is malformed: with a broken
    // "linux-x86_64-deb", the error is returned and "linux-x86_64" is not tried.
    if (entry != manifest.platforms->end()) return packageFrom(*entry, "the entry \"" + std::string(key) + "\"");
  }
  return std::string("the manifest has no package for this platform");
}

}  // namespace kelo::updater
