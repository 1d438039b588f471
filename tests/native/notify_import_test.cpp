/*
 * Checks the notification about imported files: its wording, and the ways notifyImport can end. No
 * value means it was shown; otherwise the result is an error text, either the fixed refusal for a
 * wrong window or whatever the notifier reported.
 */
#include "notify/import_notification.hpp"

#include <gtest/gtest.h>

#include "shell_fakes.hpp"

namespace kelo::notify {
namespace {

// The number is written without a thousands separator, and the noun is the same for one file as
// for many.
TEST(ImportNotificationBody, IsTheCountInDigitsThenTheFixedText) {
  EXPECT_EQ(importNotificationBody(1), "1 Musikdatei(en) offline verfügbar");
  EXPECT_EQ(importNotificationBody(1234), "1234 Musikdatei(en) offline verfügbar");
}

TEST(NotifyImport, ShowsTitleAndBodyFromTheMainWindow) {
  testing::FakeNotifier notifier;
  EXPECT_EQ(notifyImport("main", 1234, notifier), std::nullopt);
  ASSERT_EQ(notifier.shown.size(), 1u);
  EXPECT_EQ(notifier.shown[0].first, "KELO DEVED");
  EXPECT_EQ(notifier.shown[0].second, "1234 Musikdatei(en) offline verfügbar");
}

// The window name is compared exactly, so "Main" is refused like any other name.
TEST(NotifyImport, RefusesOtherWindowsWithoutANotification) {
  testing::FakeNotifier notifier;
  for (const char* window : {"", "Main", "preview"}) {
    EXPECT_EQ(notifyImport(window, 1, notifier), "Diese Aktion ist nur im KELO-Hauptfenster verfügbar.");
  }
  EXPECT_TRUE(notifier.shown.empty());
}

TEST(NotifyImport, FailsWithTheServicesErrorText) {
  testing::FakeNotifier notifier;
  notifier.failure = "org.freedesktop.DBus.Error.ServiceUnknown: no notification daemon";
  EXPECT_EQ(notifyImport("main", 2, notifier), notifier.failure);
}

}  // namespace
}  // namespace kelo::notify
