/*
 * Checks how the program ends without losing what the page still has to write. A request to exit
 * hides the window, sends the page an event and starts a time limit; the page's answer or the
 * limit, whichever is first, ends the event loop, and the other then has no effect. Without a
 * listening page there is no wait. The tray item and the quit_ready command are run through the
 * same sequence. Fakes record the calls, and timers run only when a test asks for it.
 */
#include "app/orderly_quit.hpp"

#include <gtest/gtest.h>

#include "app/tray_menu.hpp"
#include "bridge/bridge.hpp"
#include "shell_fakes.hpp"

namespace kelo::app {
namespace {

using testing::ExitCalled;
using testing::FakeDirectory;
using testing::FakeEvents;
using testing::FakeLifecycle;
using testing::FakeWindow;

// The event loop's timers, run by hand.
class FakeDelayedWork : public platform::DelayedWork {
 public:
  void runAfter(std::chrono::milliseconds delay, std::function<void()> work) override {
    delays.push_back(delay);
    pending.push_back(std::move(work));
  }
  // Takes the list away before running it, so work that schedules more work does not change the
  // list being walked; the new work waits for the next call. The delays are kept for the tests to
  // read.
  void runDue() {
    auto due = std::move(pending);
    pending.clear();
    for (auto& work : due) work();
  }
  std::vector<std::chrono::milliseconds> delays;
  std::vector<std::function<void()>> pending;
};

// The sequence comes last because members are initialized in order and it is built from the ones
// above. Its lambda holds this, so a copied fixture would still ask the original whether the page
// listens.
struct QuitFixture {
  FakeWindow window;
  FakeDirectory windows{&window};
  FakeEvents events;
  FakeLifecycle lifecycle;
  FakeDelayedWork delayed;
  // Read when the event is about to be sent, so a test may change it after the fixture is made.
  bool pageListens = true;
  QuitSequence quit{{windows, events, lifecycle, delayed, [this](std::string_view event) {
                       return pageListens && event == QUITTING_EVENT;
                     }}};
};

TEST(QuitSequence, HidesTheWindowTellsThePageAndEndsOnItsAnswer) {
  QuitFixture f;
  // True means the quit is under way and the caller must not exit by itself.
  EXPECT_TRUE(f.quit.requestExit(0));
  EXPECT_EQ(f.window.calls, std::vector<std::string>{"hide"});
  ASSERT_EQ(f.events.sent.size(), 1u);
  EXPECT_EQ(f.events.sent[0].first, "kelo-quitting");
  EXPECT_TRUE(f.lifecycle.requested.empty());  // the page writes first

  f.quit.pageSaved("main");
  EXPECT_EQ(f.lifecycle.requested, std::vector<int>{0});
  // The limit passing later changes nothing.
  f.delayed.runDue();
  EXPECT_EQ(f.lifecycle.requested, std::vector<int>{0});
}

TEST(QuitSequence, APageThatNeverAnswersEndsAtTheLimit) {
  QuitFixture f;
  f.quit.requestExit(0);
  // Exactly one timer with exactly this limit. It is run by hand below, so the test does not wait
  // in real time.
  ASSERT_EQ(f.delayed.delays, std::vector<std::chrono::milliseconds>{PAGE_SAVE_LIMIT});
  EXPECT_LE(PAGE_SAVE_LIMIT, std::chrono::seconds(5));
  f.delayed.runDue();
  EXPECT_EQ(f.lifecycle.requested, std::vector<int>{0});
  // A late answer is no second end.
  f.quit.pageSaved("main");
  EXPECT_EQ(f.lifecycle.requested, std::vector<int>{0});
}

TEST(QuitSequence, RepeatedRequestsAndOtherWindowsAnswersChangeNothing) {
  QuitFixture f;
  f.quit.requestExit(0);
  // The repeated request is answered like the first, but it neither tells the page again nor
  // starts a second timer that would move the limit.
  EXPECT_TRUE(f.quit.requestExit(0));
  EXPECT_EQ(f.events.sent.size(), 1u);
  EXPECT_EQ(f.delayed.pending.size(), 1u);
  f.quit.pageSaved("settings");
  EXPECT_TRUE(f.lifecycle.requested.empty());
  f.quit.pageSaved("main");
  EXPECT_EQ(f.lifecycle.requested, std::vector<int>{0});
}

// An answer nobody waited for must not start a quit of its own.
TEST(QuitSequence, AnAnswerBeforeAnyQuitIsIgnored) {
  QuitFixture f;
  f.quit.pageSaved("main");
  EXPECT_TRUE(f.lifecycle.requested.empty());
  EXPECT_FALSE(f.quit.underWay());
}

// With nobody to answer, waiting would only delay the end: no event is sent, no timer is started,
// and the loop is asked to end within the call.
TEST(QuitSequence, WithoutAListeningPageEndsAtOnce) {
  QuitFixture f;
  f.pageListens = false;
  EXPECT_TRUE(f.quit.requestExit(0));
  EXPECT_TRUE(f.events.sent.empty());
  EXPECT_TRUE(f.delayed.pending.empty());
  EXPECT_EQ(f.lifecycle.requested, std::vector<int>{0});
  // No loop to end: the caller exits at once.
  QuitFixture g;
  g.pageListens = false;
  g.lifecycle.loopRunning = false;
  EXPECT_FALSE(g.quit.requestExit(0));
}

TEST(QuitSequence, ALoopThatCannotEndAfterTheWaitExitsDirectly) {
  QuitFixture f;
  f.quit.requestExit(0);
  // The loop stops while the quit still waits for the page, so when the limit passes there is no
  // loop left that could be asked to end.
  f.lifecycle.loopRunning = false;
  try {
    f.delayed.runDue();
    FAIL() << "expected exitNow";
  } catch (const ExitCalled& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

TEST(QuitSequence, TheTraysBeendenWaitsForThePage) {
  QuitFixture f;
  // The tray handler gets the sequence, not the lifecycle, and so cannot end the loop ahead of the
  // page's answer.
  handleTrayMenuItem(TRAY_ITEM_QUIT, f.windows, f.events, f.quit);
  EXPECT_EQ(f.events.sent.size(), 1u);
  EXPECT_TRUE(f.lifecycle.requested.empty());
  f.quit.pageSaved("main");
  EXPECT_EQ(f.lifecycle.requested, std::vector<int>{0});
}

TEST(QuitReadyCommand, AnswersAndEndsAWaitingQuit) {
  QuitFixture f;
  // This runner carries out the bridge's work at once, so the reply is there when dispatch
  // returns. The token must equal the one in the message below.
  bridge::Bridge bridge("token", [](std::function<void()> work) { work(); });
  registerQuitReady(bridge, f.quit);
  f.quit.requestExit(0);
  std::optional<bridge::BridgeReply> answer;
  bridge.dispatch("main", R"({"cmd":"quit_ready","args":{},"token":"token"})",
                  [&answer](bridge::BridgeReply reply) { answer = std::move(reply); });
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(f.lifecycle.requested, std::vector<int>{0});
}

}  // namespace
}  // namespace kelo::app
