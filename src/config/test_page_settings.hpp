// Settings a test build hands the page at run time, so real-app tests can
// shorten waits and point the page's outside addresses at loopback fixtures.
// A release build has none: its page always runs with the real values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo::config {

// The script that gives the page `text` (a JSON object) as the frozen
// `window.__KELO_TEST_SETTINGS__`; nothing when `text` is no JSON object.
std::optional<std::string> testSettingsScript(std::string_view text);

// In a test build, the script for the environment variable
// KELO_TEST_PAGE_SETTINGS when it is set (keys: "sleepMinuteMs",
// "sleepFadeMs", "endpoints" — names of ui/catalog/endpoints.ts to
// addresses). Always nothing in a release build.
std::optional<std::string> testPageSettingsScript();

}  // namespace kelo::config
