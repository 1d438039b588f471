// The server's snapshot rules against the table of cases that the page's own
// implementation reads too, plus how a save's body is read.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "snapshot_body.hpp"
#include "snapshot_validity.hpp"

namespace {

using kelo::sync::readSnapshotBody;
using kelo::sync::SnapshotBodyVerdict;
using nlohmann::json;

// The path comes from a macro set at build time. If the file can't be opened, the parser sees
// empty input and throws, so the test fails instead of running without cases.
json loadCases() {
  std::ifstream file(KELO_SYNC_CASES_FILE);
  return json::parse(file);
}

TEST(SnapshotValidity, AgreesWithEverySharedCase) {
  const json cases = loadCases();
  ASSERT_TRUE(cases.is_array());
  // With an empty array the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(cases.empty());
  for (const json& entry : cases) {
    const std::string name = entry.at("name").get<std::string>();
    EXPECT_EQ(kelo::sync::isValidSnapshot(entry.at("snapshot")), entry.at("valid").get<bool>()) << name;
    // The body reader reaches the same verdict from the JSON text.
    const auto verdict = readSnapshotBody(entry.at("snapshot").dump());
    // Only Snapshot counts as valid here; NotSnapshot and NotJson both compare as false, so an
    // invalid case may give either.
    EXPECT_EQ(verdict == SnapshotBodyVerdict::Snapshot, entry.at("valid").get<bool>()) << name;
  }
}

// The cases below vary this text; dropping its last character, for example, removes the closing
// brace.
const std::string VALID = R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"DE"})";

TEST(SnapshotBody, SortsTextIntoSnapshotNotSnapshotAndNotJson) {
  // A parser that recurses once per bracket could exhaust the stack on 200,000 levels, so the
  // reader must refuse the text, not crash.
  const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
  // The fields of VALID stay as they are, so the 65 arrays under "x" are the only difference.
  const std::string deepInExtraField =
      R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"DE","x":)" + std::string(65, '[') +
      std::string(65, ']') + "}";
  // The body is a std::string so that its length covers NUL bytes. The NULs are added as
  // std::string(1, '\0'), because appending the literal "\0" would add nothing.
  const struct {
    const char* name;
    std::string body;
    SnapshotBodyVerdict verdict;
  } cases[] = {
      {"a valid snapshot", VALID, SnapshotBodyVerdict::Snapshot},
      {"surrounded by white space", " \n" + VALID + "\r\n", SnapshotBodyVerdict::Snapshot},
      {"null", "null", SnapshotBodyVerdict::NotSnapshot},
      {"an empty object", "{}", SnapshotBodyVerdict::NotSnapshot},
      {"empty", "", SnapshotBodyVerdict::NotJson},
      {"cut short", VALID.substr(0, VALID.size() - 1), SnapshotBodyVerdict::NotJson},
      {"followed by more text", VALID + " {}", SnapshotBodyVerdict::NotJson},
      {"followed by a NUL and more text", VALID + std::string(1, '\0') + "x", SnapshotBodyVerdict::NotJson},
      {"ending in a NUL", VALID + std::string(1, '\0'), SnapshotBodyVerdict::NotJson},
      {"a NUL inside a string", R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"D)" +
                                    std::string(1, '\0') + R"(E"})",
       SnapshotBodyVerdict::NotJson},
      {"invalid UTF-8 in a string", R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"DE","x":")" +
                                        std::string("\xC3\x28") + "\"}",
       SnapshotBodyVerdict::NotJson},
      {"a lone surrogate escape", R"({"version":1,"favs":[],"recent":[],"playlists":[],"region":"DE","x":"\ud800"})",
       SnapshotBodyVerdict::NotJson},
      {"nesting far too deep", deep, SnapshotBodyVerdict::NotJson},
      {"an extra field nested past the limit", deepInExtraField, SnapshotBodyVerdict::NotJson},
  };
  for (const auto& c : cases) EXPECT_EQ(readSnapshotBody(c.body), c.verdict) << c.name;
}

}  // namespace
