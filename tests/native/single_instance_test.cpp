/*
 * Tests how a new start chooses between running itself and handing over to a copy already there,
 * and what the running copy does on a later start. ScriptedInstance plays the system's side: a
 * test fills its queues beforehand, and the fake counts the calls. The later start is simulated by
 * calling the handler that openMainWindowOnLaterStart() left in laterStart.
 */
#include "app/single_instance.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "shell_fakes.hpp"

namespace kelo::app {
namespace {

using Claim = platform::SingleInstance::Claim;

// Answers each claim and each hand-over from a script, in order.
class ScriptedInstance final : public platform::SingleInstance {
 public:
  std::deque<Claim> claims;
  // An unset entry means that the running copy answered; a text is the reason why it did not.
  std::deque<std::optional<std::string>> handOvers;
  int claimCount = 0;
  int handOverCount = 0;
  std::function<void()> laterStart;

  Claim claim() override {
    ++claimCount;
    // The script must hold an entry for each call made, as front() and pop_front() are undefined
    // on an empty deque. askRunningCopyToShow() has the same need.
    Claim next = claims.front();
    claims.pop_front();
    return next;
  }
  std::optional<std::string> askRunningCopyToShow() override {
    ++handOverCount;
    auto next = handOvers.front();
    handOvers.pop_front();
    return next;
  }
  void onLaterStart(std::function<void()> handler) override { laterStart = std::move(handler); }
};

TEST(ClaimOrHandOver, DecidesBetweenRunningAndHandingOver) {
  struct Case {
    const char* name;
    std::deque<Claim> claims;
    std::deque<std::optional<std::string>> handOvers;
    // Holds the role once it is decided, or the error text when the second hand-over fails too.
    std::variant<StartRole, std::string> expected;
    // A failed hand-over leads to a second claim, because the running copy may have ended
    // meanwhile; then Claim::First makes this start the running copy. After the second try there
    // is no third.
    int claimsMade;
  };
  const std::vector<Case> cases{
      {"first copy of the session", {Claim::First}, {}, StartRole::RunningCopy, 1},
      {"a copy runs and answers", {Claim::AnotherIsRunning}, {std::nullopt}, StartRole::HandedOver, 1},
      {"the running copy ended meanwhile",
       {Claim::AnotherIsRunning, Claim::First},
       {"no reply"},
       StartRole::RunningCopy,
       2},
      {"answered at the second try",
       {Claim::AnotherIsRunning, Claim::AnotherIsRunning},
       {"no reply", std::nullopt},
       StartRole::HandedOver,
       2},
      {"the running copy never answers",
       {Claim::AnotherIsRunning, Claim::AnotherIsRunning},
       {"no reply", "timed out"},
       std::string("the running copy did not answer: timed out"),
       2},
  };
  for (const auto& c : cases) {
    ScriptedInstance instance;
    instance.claims = c.claims;
    instance.handOvers = c.handOvers;
    EXPECT_EQ(claimOrHandOver(instance), c.expected) << c.name;
    EXPECT_EQ(instance.claimCount, c.claimsMade) << c.name;
  }
}

// A later start does what the tray's "KELO DEVED öffnen" does.
TEST(LaterStart, ShowsTheWindowAndSendsTheUpdateCheckEachTime) {
  ScriptedInstance instance;
  testing::FakeWindow window;
  testing::FakeDirectory windows(&window);
  testing::FakeEvents events;
  openMainWindowOnLaterStart(instance, windows, events);
  // Calling an empty std::function would throw, so the test stops here if no handler was set.
  ASSERT_TRUE(instance.laterStart);
  // Registering the handler must not send anything by itself.
  EXPECT_TRUE(events.sent.empty());

  instance.laterStart();
  instance.laterStart();

  // The whole sequence is expected twice and in this order: a second start repeats it although the
  // window was already shown.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"show", "unminimize", "focus", "show", "unminimize", "focus"}));
  ASSERT_EQ(events.sent.size(), 2u);
  EXPECT_EQ(events.sent[1].first, "kelo-check-updates");
  EXPECT_TRUE(events.sent[1].second.is_null());
}

}  // namespace
}  // namespace kelo::app
