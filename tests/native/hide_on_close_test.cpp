/*
 * Closing the main window hides it and cancels the close; when hiding fails, or for another window
 * or event, the close is left to go ahead. The fake window lists the calls it got.
 */
#include "app/hide_on_close.hpp"

#include <gtest/gtest.h>

#include "shell_fakes.hpp"

namespace kelo::app {
namespace {

using testing::FakeWindow;

TEST(HideOnClose, HidesMainAndCancelsTheClose) {
  FakeWindow window("main");
  EXPECT_EQ(hideOnClose(WindowEventKind::CloseRequested, window), CloseOutcome::CancelClose);
  EXPECT_EQ(window.calls, std::vector<std::string>{"hide"});
}

TEST(HideOnClose, LetsTheCloseGoAheadWhenHidingFails) {
  FakeWindow window("main");
  // Makes the hide call fail, so cancelling would leave a window that can neither hide nor close.
  window.failing = {"hide"};
  EXPECT_EQ(hideOnClose(WindowEventKind::CloseRequested, window), CloseOutcome::LeaveAlone);
  EXPECT_EQ(window.calls, std::vector<std::string>{"hide"});
}

TEST(HideOnClose, LeavesOtherWindowsAndOtherEventsAlone) {
  FakeWindow other("about");
  EXPECT_EQ(hideOnClose(WindowEventKind::CloseRequested, other), CloseOutcome::LeaveAlone);
  EXPECT_TRUE(other.calls.empty());

  FakeWindow main("main");
  EXPECT_EQ(hideOnClose(WindowEventKind::Other, main), CloseOutcome::LeaveAlone);
  EXPECT_TRUE(main.calls.empty());
}

}  // namespace
}  // namespace kelo::app
