// Reading `UpdateManifest` and choosing the package for a platform.
#include "updater/update_manifest.hpp"

#include <gtest/gtest.h>

#include "updater/platform_keys.hpp"

namespace kelo::updater {
namespace {

// Name goes into both values, so a chosen URL shows which entry it came from: "a.deb" gives a URL
// ending in /a.deb and the signature "sig-a.deb".
nlohmann::json entry(const std::string& name) {
  return {{"url", "https://example.test/" + name}, {"signature", "sig-" + name}};
}

// For documents that must parse. A parse error is recorded as a test failure with its text, and an
// empty manifest is returned so that the caller can go on.
UpdateManifest parsed(const nlohmann::json& document) {
  auto outcome = parseUpdateManifest(document.dump());
  if (auto* error = std::get_if<std::string>(&outcome)) {
    ADD_FAILURE() << *error << " for " << document.dump();
    return {};
  }
  return std::get<UpdateManifest>(outcome);
}

// Folds both outcomes into one string: the package URL, or the error text after "error: ". A parse
// failure is not folded in; parsed() reports it as a test failure of its own.
std::string chosenUrl(const nlohmann::json& document, std::span<const std::string_view> keys) {
  auto package = choosePackage(parsed(document), keys);
  if (auto* error = std::get_if<std::string>(&package)) return "error: " + *error;
  return std::get<UpdatePackage>(package).url;
}

TEST(UpdateManifest, ReadsEveryField) {
  const nlohmann::json document = {{"version", "0.3.0"},
                                   {"notes", "Neu: Liedtexte"},
                                   {"pub_date", "2026-12-01T10:00:00Z"},
                                   {"platforms", {{"linux-x86_64-deb", entry("a.deb")}}},
                                   {"extra", 1}};
  const auto manifest = parsed(document);
  EXPECT_EQ(manifest.version, "0.3.0");
  EXPECT_EQ(manifest.notes, "Neu: Liedtexte");
  EXPECT_EQ(manifest.pubDate, "2026-12-01T10:00:00Z");
  // The raw document is kept whole, including "extra", which no field of the manifest takes up.
  EXPECT_EQ(manifest.raw, document);
}

// The name field serves only as a fallback: with 0.3.2 under version and 0.3.1 under name, version
// wins.
TEST(UpdateManifest, TakesTheVersionAlsoUnderName) {
  EXPECT_EQ(parsed({{"name", "0.3.1"}, {"url", "https://x.test/p"}, {"signature", "s"}}).version, "0.3.1");
  EXPECT_EQ(parsed({{"version", "0.3.2"}, {"name", "0.3.1"}, {"url", "https://x.test/p"}, {"signature", "s"}}).version,
            "0.3.2");
}

TEST(UpdateManifest, AcceptsRfc3339Dates) {
  // These cover lower-case t and z, a fraction with an offset, and a leap second (:60) on 29
  // February of a leap year with the offset -23:59.
  for (const char* date : {"2026-12-01T10:00:00Z", "2026-12-01t10:00:00z", "2026-12-01T10:00:00.123+01:00",
                           "2024-02-29T23:59:60-23:59"}) {
    const auto manifest = parsed({{"version", "1.0.0"}, {"pub_date", date}, {"platforms", nlohmann::json::object()}});
    // The date is kept as written, not normalised: lower-case letters and offsets come back
    // unchanged.
    EXPECT_EQ(manifest.pubDate, date);
  }
}

struct InvalidCase {
  const char* name;
  std::string body;
};

// GoogleTest finds this through the argument's namespace and prints the body when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const InvalidCase& c, std::ostream* out) { *out << c.body; }

class InvalidManifest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidManifest, IsRefused) {
  EXPECT_TRUE(std::holds_alternative<std::string>(parseUpdateManifest(GetParam().body))) << GetParam().body;
}

// Everything except the date is acceptable, and AcceptsRfc3339Dates parses the same shape, so a
// refusal can only come from the date.
std::string withDate(const char* date) {
  return nlohmann::json{{"version", "1.0.0"}, {"pub_date", date}, {"platforms", nlohmann::json::object()}}.dump();
}

// The lambda turns each name into part of the test's name, so names must be unique and use only
// letters, digits and underscores. Of the dates, 2025-02-29 fails because 2025 is not a leap year,
// and +0100 fails because the offset lacks its colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidManifest,
    ::testing::Values(
        InvalidCase{"not_json", "{"}, InvalidCase{"array", "[]"}, InvalidCase{"empty", ""},
        InvalidCase{"no_version", R"({"platforms":{}})"}, InvalidCase{"version_number", R"({"version":1,"platforms":{}})"},
        InvalidCase{"version_not_semver", R"({"version":"v1.0","platforms":{}})"},
        InvalidCase{"notes_number", R"({"version":"1.0.0","notes":3,"platforms":{}})"},
        InvalidCase{"platforms_array", R"({"version":"1.0.0","platforms":[]})"},
        InvalidCase{"single_without_signature", R"({"version":"1.0.0","url":"https://x.test/p"})"},
        InvalidCase{"single_without_url", R"({"version":"1.0.0","signature":"s"})"},
        InvalidCase{"single_with_file_url", R"({"version":"1.0.0","url":"file:///etc/passwd","signature":"s"})"},
        InvalidCase{"date_without_zone", withDate("2026-12-01T10:00:00")},
        InvalidCase{"date_only", withDate("2026-12-01")}, InvalidCase{"date_feb_30", withDate("2026-02-30T10:00:00Z")},
        InvalidCase{"date_feb_29_common_year", withDate("2025-02-29T10:00:00Z")},
        InvalidCase{"date_hour_24", withDate("2026-12-01T24:00:00Z")},
        InvalidCase{"date_space", withDate("2026-12-01 10:00:00Z")},
        InvalidCase{"date_empty_fraction", withDate("2026-12-01T10:00:00.Z")},
        InvalidCase{"date_bad_offset", withDate("2026-12-01T10:00:00+0100")},
        InvalidCase{"date_number", R"({"version":"1.0.0","pub_date":20261201,"platforms":{}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChoosePackage, TakesTheFirstPresentKeyInOrder) {
  // The JSON library sorts object keys, so "windows-x86_64" comes before "windows-x86_64-nsis" in
  // the document. Taking nsis.exe therefore shows that the order of the key list decides, not that
  // of the document.
  const nlohmann::json both = {{"version", "1.0.0"},
                               {"platforms",
                                {{"windows-x86_64", entry("plain.exe")},
                                 {"windows-x86_64-nsis", entry("nsis.exe")},
                                 {"linux-x86_64", entry("plain.tar")},
                                 {"linux-x86_64-deb", entry("p.deb")}}}};
  EXPECT_EQ(chosenUrl(both, WINDOWS_PLATFORM_KEYS), "https://example.test/nsis.exe");
  EXPECT_EQ(chosenUrl(both, LINUX_PLATFORM_KEYS), "https://example.test/p.deb");
  // With the more specific key absent, the search moves on to the next key in the list.
  const nlohmann::json second = {{"version", "1.0.0"}, {"platforms", {{"windows-x86_64", entry("plain.exe")}}}};
  EXPECT_EQ(chosenUrl(second, WINDOWS_PLATFORM_KEYS), "https://example.test/plain.exe");
}

// Such a manifest still parses; the error arises only when a package is chosen for a platform it
// doesn't list.
TEST(ChoosePackage, FailsWithoutAnEntryForThisPlatform) {
  const nlohmann::json darwinOnly = {{"version", "1.0.0"}, {"platforms", {{"darwin-aarch64", entry("p.app")}}}};
  // Finding "error:" at position 0 means that the string starts with it.
  EXPECT_EQ(chosenUrl(darwinOnly, WINDOWS_PLATFORM_KEYS).rfind("error:", 0), 0u);
  EXPECT_EQ(chosenUrl(darwinOnly, LINUX_PLATFORM_KEYS).rfind("error:", 0), 0u);
}

TEST(ChoosePackage, FailsOnAMalformedChosenEntry) {
  // The URL is a number and the signature is absent. Parsing lets this through, so the entry's own
  // fields are checked when it is chosen.
  const nlohmann::json broken = {{"version", "1.0.0"}, {"platforms", {{"linux-x86_64-deb", {{"url", 5}}}}}};
  EXPECT_EQ(chosenUrl(broken, LINUX_PLATFORM_KEYS).rfind("error:", 0), 0u);
}

// The top-level URL and signature apply whatever the platform keys are, as there is no map to look
// them up in.
TEST(ChoosePackage, UsesTheSinglePackageFormWithoutPlatforms) {
  const nlohmann::json single = {{"version", "1.0.0"}, {"url", "https://x.test/p.deb"}, {"signature", "s"}};
  EXPECT_EQ(chosenUrl(single, LINUX_PLATFORM_KEYS), "https://x.test/p.deb");
}

}  // namespace
}  // namespace kelo::updater
