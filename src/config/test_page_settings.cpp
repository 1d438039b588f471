#include "config/test_page_settings.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace kelo::config {

std::optional<std::string> testSettingsScript(std::string_view text) {
  const auto settings = nlohmann::json::parse(text, nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) return std::nullopt;
  // Dumped again, so the page receives JSON text whatever the variable held around it.
  return "Object.defineProperty(window, '__KELO_TEST_SETTINGS__', { value: Object.freeze(" +
         settings.dump(-1, ' ', true) + ") });";
}

std::optional<std::string> testPageSettingsScript() {
#ifdef KELO_AUTOMATION
  if (const char* text = std::getenv("KELO_TEST_PAGE_SETTINGS"); text && *text) return testSettingsScript(text);
#endif
  return std::nullopt;
}

}  // namespace kelo::config
