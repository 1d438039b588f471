// Where the page lives (port and origin) and the window's message for a
// port that another program holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/port_held_page.hpp"
#include "config/page_server_port.hpp"
#include "config/test_page_settings.hpp"
#include "config/shell_config.hpp"

namespace kelo {
namespace {

// The whole text must be digits and the value must lie between 1 and 65535. 65536 would become 0
// if it were simply narrowed to 16 bits. Signs and blanks, which the usual C conversions let pass,
// are refused, and so is "000080", although its value would be in range.
TEST(ParsePortNumber, TakesOnlyDecimalPortNumbers) {
  const std::vector<std::pair<std::string, std::optional<std::uint16_t>>> cases{
      {"47831", 47831},         {"1", 1},
      {"65535", 65535},         {"0", std::nullopt},
      {"65536", std::nullopt},  {"", std::nullopt},
      {"-1", std::nullopt},     {"+80", std::nullopt},
      {" 80", std::nullopt},    {"80 ", std::nullopt},
      {"8o", std::nullopt},     {"0x50", std::nullopt},
      {"000080", std::nullopt}, {"99999999999", std::nullopt},
  };
  // The quotes in the message make blanks and the empty text visible.
  for (const auto& [text, expected] : cases) EXPECT_EQ(config::parsePortNumber(text), expected) << '"' << text << '"';
}

TEST(PageServerPort, IsTheFixedPortUnlessATestSessionSetsItsOwn) {
  // A value inherited from the surrounding environment would spoil the first check.
  unsetenv("KELO_TEST_PAGE_PORT");
  EXPECT_EQ(config::pageServerPort(), config::PAGE_SERVER_PORT);
  setenv("KELO_TEST_PAGE_PORT", "51234", 1);
#ifdef KELO_AUTOMATION
  EXPECT_EQ(config::pageServerPort(), 51234);
  setenv("KELO_TEST_PAGE_PORT", "port", 1);
  // An unreadable test port gives no port at all. It does not fall back to the fixed one, where a
  // test session could meet a running program.
  EXPECT_EQ(config::pageServerPort(), std::nullopt);
#else
  // Without KELO_AUTOMATION the variable has no effect, even though it holds a valid port.
  EXPECT_EQ(config::pageServerPort(), config::PAGE_SERVER_PORT);
#endif
  // The environment belongs to the whole process, so the variable is removed for the tests that
  // follow.
  unsetenv("KELO_TEST_PAGE_PORT");
  EXPECT_EQ(config::pageOrigin(47831), "http://localhost:47831");
}

TEST(PortHeldPage, NamesThePortOffersToTryAgainAndRunsNoScript) {
  const std::string page = app::portHeldPage(47831, "http://localhost:47831/");
  EXPECT_NE(page.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_NE(page.find("den Anschluss 47831"), std::string::npos);
  EXPECT_NE(page.find("unverändert gespeichert"), std::string::npos);
  // Trying again is a plain link to the page's own address, which is why the page can do without a
  // script.
  EXPECT_NE(page.find("<a class=\"retry\" href=\"http://localhost:47831/\">Erneut versuchen</a>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<a "), page.rfind("<a "));  // one link only
}

}  // namespace
}  // namespace kelo

namespace kelo::config {
namespace {

// The test build's page settings reach the page only as a JSON object, dumped anew.
TEST(TestPageSettingsScript, TakesOnlyAJsonObject) {
  // The input has blanks around it and sleepMinuteMs first. The expected text has no blanks and
  // its keys in alphabetical order, which shows that the object was parsed and written anew, not
  // copied.
  const auto script = testSettingsScript(R"( {"sleepMinuteMs": 200, "endpoints": {"LRCLIB_SEARCH_URL": "http://127.0.0.1:9/api"}} )");
  ASSERT_TRUE(script.has_value());
  EXPECT_NE(script->find("__KELO_TEST_SETTINGS__"), std::string::npos);
  EXPECT_NE(script->find(R"({"endpoints":{"LRCLIB_SEARCH_URL":"http://127.0.0.1:9/api"},"sleepMinuteMs":200})"),
            std::string::npos);
  // "[1]" and "42" are valid JSON but not objects. The last text starts with a complete object and
  // goes on with code, which would run if the text were pasted into the script as it is.
  for (const char* refused : {"", "[1]", "42", "{\"a\":", "{}); alert(1); ({"}) {
    EXPECT_FALSE(testSettingsScript(refused).has_value()) << refused;
  }
}

}  // namespace
}  // namespace kelo::config
