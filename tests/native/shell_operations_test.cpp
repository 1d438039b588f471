// The granted operations this shell provides, through the bridge, against a
// fake window: identity, events from the page, window and webview queries.
#include "app/shell_operations.hpp"

#include <gtest/gtest.h>

#include "shell_fakes.hpp"

namespace kelo::app {
namespace {

using platform::PixelPoint;
using platform::PixelSize;
using platform::WindowFlag;

// One object is both the directory and the window it finds: queriesFor("main") returns the object
// itself while open is true, and null otherwise. Inner and outer values differ by 30 in height and
// in y, so an operation that mixes them up gives a wrong answer.
class FakeQueries : public platform::WindowQueries, public platform::WindowQueryDirectory {
 public:
  std::string title() const override { return "KELO DEVED"; }
  double scaleFactor() const override { return 2; }
  PixelPoint innerPosition() const override { return {10, 40}; }
  PixelPoint outerPosition() const override { return {10, 10}; }
  PixelSize innerSize() const override { return {2640, 1700}; }
  PixelSize outerSize() const override { return {2640, 1730}; }
  // Maximized follows the field that toggleMaximize() flips, Resizable is constantly true, and
  // each other flag is false, fullscreen included.
  bool flag(WindowFlag flag) const override { return flag == WindowFlag::Resizable || (flag == WindowFlag::Maximized && maximized); }
  PixelPoint webviewPosition() const override { return {0, 0}; }
  PixelSize webviewSize() const override { return {2640, 1700}; }
  void toggleMaximize() override { maximized = !maximized; }
  platform::WindowQueries* queriesFor(std::string_view label) override { return label == "main" && open ? this : nullptr; }

  bool maximized = false;
  bool open = true;
};

struct Harness {
  // The lambda runs the work it is given at once on the calling thread, which call() relies on.
  // The "t" is the same token that call() puts into its requests.
  bridge::Bridge bridge{"t", [](std::function<void()> work) { work(); }};
  FakeQueries window;
  testing::FakeEvents events;
  // Tests change window after this point and read events later, so the operations must be
  // registered with these very members and not with copies. All three members exist by the time
  // the body runs.
  Harness() { registerShellOperations(bridge, window, events); }

  // Sends the request as JSON text in the name of window main, as the page would, and returns the
  // reply.
  bridge::BridgeReply call(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object()) {
    std::optional<bridge::BridgeReply> reply;
    bridge.dispatch("main", nlohmann::json{{"cmd", cmd}, {"args", args}, {"token", "t"}}.dump(),
                    [&](bridge::BridgeReply r) { reply = std::move(r); });
    // The reply is read right after dispatch(), so this suits operations that answer before
    // dispatch() returns. Without an answer the test sees a failure saying "no reply" instead of
    // an empty optional.
    return reply.value_or(bridge::BridgeReply::failure("no reply"));
  }
};

TEST(ShellOperations, AnswerTheReadOnlyQueries) {
  Harness h;
  // The scale factor is 2, yet sizes and positions are expected unscaled: a width of 2640 stays
  // 2640 and does not become 1320.
  const std::pair<const char*, nlohmann::json> expected[] = {
      {"app:name", "KELO DEVED"},
      {"app:version", "0.3.0-beta.20"},
      {"app:identifier", "de.kelodeved.music"},
      {"window:list", {"main"}},
      {"window:title", "KELO DEVED"},
      {"window:scale_factor", 2.0},
      {"window:inner_size", {{"width", 2640}, {"height", 1700}}},
      {"window:outer_size", {{"width", 2640}, {"height", 1730}}},
      {"window:inner_position", {{"x", 10}, {"y", 40}}},
      {"window:outer_position", {{"x", 10}, {"y", 10}}},
      {"window:is_resizable", true},
      {"window:is_fullscreen", false},
      {"window:is_maximized", false},
      {"webview:size", {{"width", 2640}, {"height", 1700}}},
      {"webview:position", {{"x", 0}, {"y", 0}}},
  };
  // One harness serves all rows, since none of these operations changes the window's state.
  for (const auto& [operation, value] : expected) {
    const auto reply = h.call(operation);
    EXPECT_TRUE(reply.ok) << operation << ": " << reply.error;
    EXPECT_EQ(reply.value, value) << operation;
  }
}

TEST(ShellOperations, ToggleMaximisedButNeverResize) {
  Harness h;
  // Toggled twice, so the test sees the flag go to true and back to false through the same query.
  EXPECT_TRUE(h.call("window:toggle_maximize").ok);
  EXPECT_EQ(h.call("window:is_maximized").value, true);
  EXPECT_TRUE(h.call("window:toggle_maximize").ok);
  EXPECT_EQ(h.call("window:is_maximized").value, false);
  const auto resize = h.call("window:set_size", {{"width", 100}, {"height", 100}});
  EXPECT_FALSE(resize.ok);
  // The text is matched in full, including the label main that call() passes to dispatch().
  EXPECT_EQ(resize.error, "window:set_size not allowed in window main");
  EXPECT_EQ(h.call("window:inner_size").value, (nlohmann::json{{"width", 2640}, {"height", 1700}}));
}

TEST(ShellOperations, RefuseQueriesOfAWindowThatHasGone) {
  Harness h;
  // From here queriesFor("main") returns null, and the query must end in a failed reply.
  h.window.open = false;
  EXPECT_FALSE(h.call("window:inner_size").ok);
}

TEST(ShellOperations, SendPageEventsToTheListenersOfMain) {
  Harness h;
  EXPECT_TRUE(h.call("event:emit", {{"event", "kelo-probe"}, {"payload", {{"n", 1}}}}).ok);
  EXPECT_TRUE(h.call("event:emit_to", {{"target", "main"}, {"event", "kelo-probe"}}).ok);
  // An unknown target is not an error: the reply is ok, but nothing is sent. The invalid name
  // below is refused, so four calls leave two events.
  EXPECT_TRUE(h.call("event:emit_to", {{"target", "elsewhere"}, {"event", "kelo-probe"}}).ok);
  EXPECT_FALSE(h.call("event:emit", {{"event", "bad name!"}}).ok);
  // ASSERT ends the test on a wrong count, because the lines below index into sent.
  ASSERT_EQ(h.events.sent.size(), 2u);
  EXPECT_EQ(h.events.sent[0], (std::pair<std::string, nlohmann::json>{"kelo-probe", {{"n", 1}}}));
  // The emit_to call had no payload, which must arrive as JSON null.
  EXPECT_EQ(h.events.sent[1], (std::pair<std::string, nlohmann::json>{"kelo-probe", nullptr}));
}

}  // namespace
}  // namespace kelo::app
