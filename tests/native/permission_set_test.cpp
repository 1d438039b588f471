// `UiPermissionSet` and its enforcement by the bridge: the table's shape,
// granted operations for `main` only, refused ones always, and the program's
// own commands outside the set.
#include "bridge/ui_permissions.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "bridge/bridge.hpp"
#include "notify/import_notification.hpp"
#include "shell_fakes.hpp"

namespace kelo::bridge {
namespace {

// Sends one command as the page would and returns the reply. The token is "t", so the bridge must
// have been made with the same one. The reply is stored in a local variable through a reference,
// so the bridge's runner has to do its work before dispatch returns; otherwise the result is the
// failure "no reply".
BridgeReply dispatch(Bridge& bridge, const std::string& cmd, const nlohmann::json& args,
                     std::string_view window = "main") {
  std::optional<BridgeReply> reply;
  bridge.dispatch(window, nlohmann::json{{"cmd", cmd}, {"args", args}, {"token", "t"}}.dump(),
                  [&](BridgeReply r) { reply = std::move(r); });
  return reply.value_or(BridgeReply::failure("no reply"));
}

// The group sizes add up to the total: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 2 + 4 + 28 = 94. Adding or
// removing an operation means changing both numbers here.
TEST(PermissionSet, HoldsNinetyFourDistinctOperationsInTenGroups) {
  const std::map<std::string_view, std::size_t> expected = {
      {"application", 8}, {"events", 4}, {"images", 5},  {"menus", 22},   {"paths", 8},
      {"resources", 1},   {"tray", 12},  {"updater", 2}, {"webview", 4}, {"window", 28}};
  std::map<std::string_view, std::size_t> counted;
  std::set<std::string_view> names;
  for (const auto& op : UiPermissionSet::granted()) {
    ++counted[op.group];
    // insert reports false for a name that is already there, so a doubled entry is named in the
    // message.
    EXPECT_TRUE(names.insert(op.name).second) << "twice: " << op.name;
    EXPECT_NE(op.name.find(':'), std::string_view::npos) << op.name;
  }
  // Comparing the whole map also catches a group that is not expected at all.
  EXPECT_EQ(counted, expected);
  EXPECT_EQ(names.size(), 94u);
  // No name may be in both lists, or an operation would be granted and refused at once.
  for (const auto refused : UiPermissionSet::refused()) EXPECT_FALSE(names.contains(refused)) << refused;
}

// Both the window and the operation must match. The combined download and install is granted,
// while installing as a step of its own is not.
TEST(PermissionSet, GrantsOnlyToTheWindowMain) {
  const UiPermissionSet set;
  EXPECT_TRUE(set.allows("main", "window:inner_size"));
  EXPECT_TRUE(set.allows("main", OP_UPDATER_DOWNLOAD_AND_INSTALL));
  EXPECT_FALSE(set.allows("other", "window:inner_size"));
  EXPECT_FALSE(set.allows("main", "window:set_size"));
  EXPECT_FALSE(set.allows("main", "updater:install"));
  EXPECT_FALSE(set.allows("main", "notification:notify"));
}

struct DispatchCase {
  const char* operation;
  nlohmann::json args;
  const char* window;
  // Only a part of the error is compared, so the rest of the wording may change.
  const char* errorPart;  // null: the call succeeds
};

// GoogleTest finds this function through the type's namespace, so it has to stay beside
// DispatchCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.operation << " from " << c.window; }

class PermissionDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(PermissionDispatch, AnswersAsTheSetSays) {
  Bridge bridge("t", [](std::function<void()> work) { work(); });
  testing::FakeNotifier notifier;
  // notify_import exists on the bridge only once it is registered; the last two cases of the table
  // need it.
  notify::registerNotifyImport(bridge, notifier);
  const auto& c = GetParam();
  const auto reply = dispatch(bridge, c.operation, c.args, c.window);
  if (!c.errorPart) {
    EXPECT_TRUE(reply.ok) << reply.error;
  } else {
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.error.find(c.errorPart), std::string::npos) << reply.error;
  }
}

// The wording tells the failures apart: "not allowed" for a refused operation or a wrong window,
// "not available" for one that is granted but has nothing behind it, "not found" for an unknown
// name. The tests are called case0 to case13 by position, so a row put in the middle renames those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Table, PermissionDispatch,
    ::testing::Values(
        DispatchCase{"event:listen", {{"event", "kelo-check-updates"}}, "main", nullptr},
        DispatchCase{"event:listen", {{"event", "kelo-check-updates"}}, "other", "not allowed in window other"},
        // granted, but this shell provides it nowhere
        DispatchCase{"menu:new", nlohmann::json::object(), "main", "menu:new is not available"},
        DispatchCase{"tray:set_title", nlohmann::json::object(), "main", "tray:set_title is not available"},
        DispatchCase{"path:join", nlohmann::json::object(), "main", "path:join is not available"},
        // refused for every window
        DispatchCase{"window:set_size", {{"width", 10}, {"height", 10}}, "main", "window:set_size not allowed"},
        DispatchCase{"window:close", nlohmann::json::object(), "main", "window:close not allowed"},
        DispatchCase{"notification:notify", {{"title", "x"}}, "main", "notification:notify not allowed"},
        DispatchCase{"updater:download", nlohmann::json::object(), "main", "updater:download not allowed"},
        DispatchCase{"updater:install", nlohmann::json::object(), "main", "updater:install not allowed"},
        // unknown names
        DispatchCase{"window:teleport", nlohmann::json::object(), "main", "command window:teleport not found"},
        DispatchCase{"plugin:event|listen", nlohmann::json::object(), "main", "not found"},
        // the program's own commands are outside the set: the bridge lets
        // them through and the command makes its own window check
        DispatchCase{"notify_import", {{"count", 1}}, "main", nullptr},
        DispatchCase{"notify_import", {{"count", 1}}, "other", notify::ONLY_IN_MAIN_WINDOW.data()}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A name outside the built-in set is rejected when it is added, by an exception, so such a mistake
// shows at registration and not at the first call.
TEST(PermissionDispatch, ProvidesOnlyBuiltInNamesAsOperations) {
  Bridge bridge("t", [](std::function<void()> work) { work(); });
  EXPECT_THROW(bridge.addOperation("kelo:anything", {}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace kelo::bridge
