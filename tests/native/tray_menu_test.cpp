/*
 * Passes item ids to the tray handler and reads from fakes what it did to the window, the event
 * channel and the program's lifecycle. An open item makes the handler look up the main window, run
 * three window steps and send one event, while a quit item goes to the lifecycle alone. Each test
 * builds its own fakes, so recorded calls don't carry over. Ids outside these two must leave all
 * the fakes untouched.
 */
#include "app/tray_menu.hpp"

#include <gtest/gtest.h>

#include "shell_fakes.hpp"

namespace kelo::app {
namespace {

using testing::ExitCalled;
using testing::FakeDirectory;
using testing::FakeEvents;
using testing::FakeLifecycle;
using testing::FakeWindow;

TEST(TrayMenuItems, AreOpenThenQuitWithTheirTexts) {
  ASSERT_EQ(TRAY_ITEMS.size(), 2u);
  EXPECT_EQ(TRAY_ITEMS[0].id, "open");
  EXPECT_EQ(TRAY_ITEMS[0].text, "KELO DEVED öffnen");
  EXPECT_EQ(TRAY_ITEMS[1].id, "quit");
  EXPECT_EQ(TRAY_ITEMS[1].text, "Beenden");
  EXPECT_EQ(TRAY_TOOLTIP, "KELO DEVED");
}

// The parameter lists the window steps that fail in that run.
class OpenWithFailingStep : public ::testing::TestWithParam<std::vector<std::string>> {};

// Whatever step fails, the next ones still run and the event is still sent.
TEST_P(OpenWithFailingStep, TriesEveryStepThenSendsTheEvent) {
  FakeWindow window;
  window.failing = GetParam();
  FakeDirectory windows(&window);
  FakeEvents events;
  FakeLifecycle lifecycle;

  handleTrayMenuItem("open", windows, events, lifecycle);

  // The order counts too: the vectors are equal only if show, unminimize and focus were tried in
  // this sequence.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"show", "unminimize", "focus"}));
  ASSERT_EQ(events.sent.size(), 1u);
  EXPECT_EQ(events.sent[0].first, "kelo-check-updates");
  EXPECT_TRUE(events.sent[0].second.is_null());
  EXPECT_TRUE(lifecycle.requested.empty());
}

// The empty list is the run in which no step fails; the last one fails all three.
INSTANTIATE_TEST_SUITE_P(Failures, OpenWithFailingStep,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"show"},
                                           std::vector<std::string>{"unminimize"},
                                           std::vector<std::string>{"focus"},
                                           std::vector<std::string>{"show", "unminimize", "focus"}));

TEST(TrayMenuOpen, TwiceSendsTwoEvents) {
  FakeWindow window;
  FakeDirectory windows(&window);
  FakeEvents events;
  FakeLifecycle lifecycle;
  handleTrayMenuItem("open", windows, events, lifecycle);
  handleTrayMenuItem("open", windows, events, lifecycle);
  EXPECT_EQ(events.sent.size(), 2u);
}

// A window exists here, but under another label, so the handler may not fall back to whichever
// window it finds.
TEST(TrayMenuOpen, WithoutTheMainWindowDoesNothing) {
  FakeWindow other("settings");
  FakeDirectory windows(&other);
  FakeEvents events;
  FakeLifecycle lifecycle;
  handleTrayMenuItem("open", windows, events, lifecycle);
  EXPECT_TRUE(other.calls.empty());
  EXPECT_TRUE(events.sent.empty());

  // This directory holds no window at all, and the lookup must cope with that as well.
  FakeDirectory none(nullptr);
  handleTrayMenuItem("open", none, events, lifecycle);
  EXPECT_TRUE(events.sent.empty());
}

TEST(TrayMenuQuit, AsksTheLoopToEndWithStatusZero) {
  FakeWindow window;
  FakeDirectory windows(&window);
  FakeEvents events;
  FakeLifecycle lifecycle;
  handleTrayMenuItem("quit", windows, events, lifecycle);
  EXPECT_EQ(lifecycle.requested, std::vector<int>{0});
  EXPECT_TRUE(window.calls.empty());
  EXPECT_TRUE(events.sent.empty());
}

// With the loop marked as not running, the handler has to take the direct exit. The fake reports
// it by throwing ExitCalled, so the test process survives and can read the status.
TEST(TrayMenuQuit, EndsTheProcessDirectlyWhenTheLoopCannotBeAsked) {
  FakeWindow window;
  FakeDirectory windows(&window);
  FakeEvents events;
  FakeLifecycle lifecycle;
  lifecycle.loopRunning = false;
  try {
    handleTrayMenuItem("quit", windows, events, lifecycle);
    FAIL() << "exitNow was not called";
  } catch (const ExitCalled& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

TEST(TrayMenuUnknownItem, DoesNothing) {
  FakeWindow window;
  FakeDirectory windows(&window);
  FakeEvents events;
  FakeLifecycle lifecycle;
  // Ids match exactly: a capital letter, a trailing space or the German label in lower case is not
  // enough.
  for (const char* id : {"", "Open", "beenden", "open ", "settings"}) {
    handleTrayMenuItem(id, windows, events, lifecycle);
  }
  EXPECT_TRUE(window.calls.empty());
  EXPECT_TRUE(events.sent.empty());
  EXPECT_TRUE(lifecycle.requested.empty());
}

}  // namespace
}  // namespace kelo::app
