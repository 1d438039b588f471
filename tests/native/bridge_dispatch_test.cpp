// The bridge's own checks, run before any command: call token, command
// name, argument presence and types; and the event plumbing.
#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "notify/import_notification.hpp"
#include "shell_fakes.hpp"

namespace kelo::bridge {
namespace {

constexpr const char* TOKEN = "test-token";

// Builds the message as the page would send it. The token can be replaced, so a test can send a
// call that is right in every other respect.
std::string call(const std::string& cmd, const nlohmann::json& args, const std::string& token = TOKEN) {
  return nlohmann::json{{"cmd", cmd}, {"args", args}, {"token", token}}.dump();
}

// Posted work is kept instead of run, so a test decides when the main thread's turn comes. The
// bridge's callback holds this object's address, so a Harness must stay where it was built.
struct Harness {
  std::vector<std::function<void()>> posted;
  Bridge bridge{TOKEN, [this](std::function<void()> work) { posted.push_back(std::move(work)); }};
  testing::FakeNotifier notifier;
  // One real command is registered. Its notifier shows whether a refused call got through to the
  // command after all.
  Harness() { notify::registerNotifyImport(bridge, notifier); }

  BridgeReply dispatch(const std::string& message, std::string_view window = "main") {
    // Stays empty until the callback runs. Nothing in posted is run here, so a reply that waits
    // for the main thread would be noticed as missing.
    std::optional<BridgeReply> reply;
    bridge.dispatch(window, message, [&](BridgeReply r) { reply = std::move(r); });
    EXPECT_TRUE(reply.has_value()) << "a synchronous call must be answered at once";
    return reply.value_or(BridgeReply::failure("no reply"));
  }
};

struct CountCase {
  const char* name;
  nlohmann::json args;
};

class RefusedCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RefusedCount, IsRefusedByTheBridgeBeforeTheCommandRuns) {
  Harness h;
  const auto reply = h.dispatch(call("notify_import", GetParam().args));
  EXPECT_FALSE(reply.ok);
  // The error must name the argument, so a refusal for some other reason, such as the token or the
  // window, does not count.
  EXPECT_NE(reply.error.find("count"), std::string::npos) << reply.error;
  EXPECT_NE(reply.error, notify::ONLY_IN_MAIN_WINDOW);
  EXPECT_TRUE(h.notifier.shown.empty());
}

// Each case breaks the count in one way. 4294967296 is one above the largest 32-bit unsigned
// value, and the inner braces around 1 make a JSON list. The names become parts of the test names,
// so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BadCounts, RefusedCount,
    ::testing::Values(CountCase{"missing", nlohmann::json::object()}, CountCase{"negative", {{"count", -1}}},
                      CountCase{"fractional", {{"count", 1.5}}}, CountCase{"text", {{"count", "3"}}},
                      CountCase{"null", {{"count", nullptr}}}, CountCase{"above_u32", {{"count", 4294967296ULL}}},
                      CountCase{"boolean", {{"count", true}}}, CountCase{"array", {{"count", {1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first half is the count as sent, the second the text the notification must show for it.
class AcceptedCount : public ::testing::TestWithParam<std::pair<nlohmann::json, std::string>> {};

TEST_P(AcceptedCount, ReachesTheCommand) {
  Harness h;
  const auto reply = h.dispatch(call("notify_import", {{"count", GetParam().first}}));
  EXPECT_TRUE(reply.ok) << reply.error;
  ASSERT_EQ(h.notifier.shown.size(), 1u);
  EXPECT_EQ(h.notifier.shown[0].second, GetParam().second);
}

// 0 and 4294967295 are the two ends of the accepted range. The float 3.0 must arrive as a whole
// number, giving "3" and not "3.0" in the text.
INSTANTIATE_TEST_SUITE_P(
    Bounds, AcceptedCount,
    ::testing::Values(std::pair<nlohmann::json, std::string>{0, "0 Musikdatei(en) offline verfügbar"},
                      std::pair<nlohmann::json, std::string>{4294967295ULL,
                                                             "4294967295 Musikdatei(en) offline verfügbar"},
                      // A page may send a whole number written as a float.
                      std::pair<nlohmann::json, std::string>{3.0, "3 Musikdatei(en) offline verfügbar"}));

TEST(BridgeDispatch, RefusesUnknownCommands) {
  Harness h;
  // The argument and the token are good, so only the name can be the reason; the error repeats it.
  const auto reply = h.dispatch(call("notify_everyone", {{"count", 1}}));
  EXPECT_FALSE(reply.ok);
  EXPECT_NE(reply.error.find("notify_everyone"), std::string::npos);
  EXPECT_TRUE(h.notifier.shown.empty());
}

TEST(BridgeDispatch, RefusesCallsWithoutTheRunsToken) {
  Harness h;
  // The first message carries a wrong token and the second none at all. Both would otherwise show
  // a notification.
  for (const auto& message : {call("notify_import", {{"count", 1}}, "guess"),
                              nlohmann::json{{"cmd", "notify_import"}, {"args", {{"count", 1}}}}.dump()}) {
    EXPECT_FALSE(h.dispatch(message).ok);
  }
  EXPECT_TRUE(h.notifier.shown.empty());
}

TEST(BridgeDispatch, RefusesMalformedCalls) {
  Harness h;
  // Text that is not JSON, JSON that is not an object, a missing command name and a name that is a
  // number must come back as failures, not as exceptions out of dispatch.
  for (const std::string message : {"", "not json", "[]", R"({"args":{}})", R"({"cmd":7,"token":"test-token"})"}) {
    EXPECT_FALSE(h.dispatch(message).ok) << message;
  }
  // Command and token are right here; only the arguments are wrong, a list where an object is
  // needed.
  EXPECT_FALSE(h.dispatch(nlohmann::json{{"cmd", "notify_import"}, {"args", {1}}, {"token", TOKEN}}.dump()).ok);
}

TEST(BridgeDispatch, PassesTheCallingWindowsLabel) {
  Harness h;
  // The count is valid, so the call passes the argument check and is refused for the label given
  // to dispatch.
  const auto reply = h.dispatch(call("notify_import", {{"count", 2}}), "preview");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, notify::ONLY_IN_MAIN_WINDOW);
}

TEST(BridgeDispatch, ChecksAllArgumentsOfAnAsyncCommandAndAnswersOnTheMainThread) {
  Harness h;
  std::thread::id ranOn;
  h.bridge.addAsyncCommand("echo", {{"browse", ArgType::Boolean}, {"body", ArgType::String}},
                           [&](const CommandCall& c, ReplyFn reply) {
                             // The call and the reply function are copied into the thread, so the
                             // worker does not depend on the handler's own references.
                             std::thread worker([c, reply] {
                               reply(BridgeReply::success(c.window + ":" + c.args["body"].get<std::string>()));
                             });
                             // Waiting for the worker means it has replied before dispatch
                             // returns. The empty answer checked below is then due to the bridge
                             // holding the reply back, not to a slow thread.
                             worker.join();
                           });
  std::optional<BridgeReply> answer;
  h.bridge.dispatch("main", call("echo", {{"browse", false}, {"body", "x"}}), [&](BridgeReply r) {
    ranOn = std::this_thread::get_id();
    answer = r;
  });
  EXPECT_FALSE(answer) << "the reply must wait for the main thread";
  ASSERT_EQ(h.posted.size(), 1u);
  // Running the posted work by hand plays the part of the main loop, and so the reply arrives on
  // the test's own thread.
  h.posted[0]();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->value, "main:x");
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  // The first argument has the wrong type, then the second is missing, then the second has the
  // wrong type. A check that stopped after the first argument would let the last two through.
  for (const auto& bad : {nlohmann::json{{"browse", "false"}, {"body", "x"}}, nlohmann::json{{"browse", true}},
                          nlohmann::json{{"browse", true}, {"body", 1}}}) {
    std::optional<BridgeReply> refused;
    h.bridge.dispatch("main", call("echo", bad), [&](BridgeReply r) { refused = r; });
    // Nothing posted is run in this loop, so a refusal that took the way over the main thread
    // would leave this empty.
    ASSERT_TRUE(refused) << "argument errors are answered at once";
    EXPECT_FALSE(refused->ok) << bad.dump();
  }
}

TEST(BridgeEvents, ListenUnlistenAndScript) {
  Harness h;
  const auto first = h.dispatch(call("event:listen", {{"event", "kelo-check-updates"}}));
  // Listening twice for the same event from one window gives two separate listeners, returned in
  // the order they were added.
  const auto second = h.dispatch(call("event:listen", {{"event", "kelo-check-updates"}}));
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_EQ(h.bridge.events().listenersOf("main", "kelo-check-updates"),
            (std::vector<EventHub::ListenerId>{first.value.get<EventHub::ListenerId>(),
                                               second.value.get<EventHub::ListenerId>()}));

  // Taking away one id must leave the other listener of the same event in place.
  EXPECT_TRUE(h.dispatch(call("event:unlisten", {{"event", "kelo-check-updates"}, {"id", first.value}})).ok);
  EXPECT_EQ(h.bridge.events().listenersOf("main", "kelo-check-updates").size(), 1u);

  // Drops what the window still listens to, without an unlisten call for each id.
  h.bridge.events().forgetWindow("main");
  EXPECT_TRUE(h.bridge.events().listenersOf("main", "kelo-check-updates").empty());

  // The part before && makes the script do nothing in a page that has not defined the function. A
  // null payload is written as null.
  EXPECT_EQ(eventDispatchScript("kelo-check-updates", {4, 9}, nullptr),
            R"(window.__KELO_EVENT__ && window.__KELO_EVENT__("kelo-check-updates",[4,9],null);)");
}

TEST(BridgeEvents, ListeningIsGrantedToTheMainWindowOnly) {
  Harness h;
  EXPECT_FALSE(h.dispatch(call("event:listen", {{"event", "kelo-check-updates"}}), "preview").ok);
  // Event names end up inside script text, as eventDispatchScript shows, so one with quotes and
  // brackets is refused when it is registered.
  EXPECT_FALSE(h.dispatch(call("event:listen", {{"event", "bad name\");alert(1);//"}})).ok);
  EXPECT_FALSE(h.dispatch(call("event:listen", nlohmann::json::object())).ok);
}

}  // namespace
}  // namespace kelo::bridge

#include "bridge/bootstrap_script.hpp"

namespace kelo::bridge {
namespace {

TEST(BridgeBootstrap, CarriesThisRunsTokenAndNoPlaceholder) {
  const std::string token = newCallToken();
  EXPECT_EQ(token.size(), 32u);
  // A second call must give a different token, so the value cannot be a fixed one.
  EXPECT_NE(token, newCallToken());
  const std::string script = bootstrapScript(token);
  // The token is looked for with its quotes, as it has to stand in the script as a complete
  // string.
  EXPECT_NE(script.find("'" + token + "'"), std::string::npos);
  EXPECT_EQ(script.find("__KELO_CALL_TOKEN__"), std::string::npos);
}

}  // namespace
}  // namespace kelo::bridge
