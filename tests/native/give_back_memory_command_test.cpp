// The page's word after an import, as the shell passes it to the engine.
#include "app/give_back_memory_command.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "notify/import_notification.hpp"

namespace kelo::app {
namespace {

// Answers as the web process extension would, when told to.
class FakeEngineMemory final : public platform::EngineMemory {
 public:
  explicit FakeEngineMemory(std::string how) : how_(std::move(how)) {}
  void giveBackUnused(std::function<void(std::string)> done) override {
    ++asked;
    done(how_);
  }
  int asked = 0;

 private:
  std::string how_;
};

std::optional<bridge::BridgeReply> call(platform::EngineMemory& memory, std::string_view window) {
  bridge::Bridge bridge("token", [](std::function<void()> work) { work(); });
  registerGiveBackMemory(bridge, memory);
  std::optional<bridge::BridgeReply> answer;
  bridge.dispatch(window, R"({"cmd":"give_back_memory","args":{},"token":"token"})",
                  [&answer](bridge::BridgeReply reply) { answer = std::move(reply); });
  return answer;
}

TEST(GiveBackMemoryCommand, PassesTheEnginesAnswerOnFromTheMainWindow) {
  for (const std::string how : {"engine", "allocator", "none"}) {
    FakeEngineMemory memory(how);
    const auto answer = call(memory, "main");
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->value, (nlohmann::json{{"how", how}}));
    EXPECT_EQ(memory.asked, 1);
  }
}

TEST(GiveBackMemoryCommand, RefusesOtherWindowsWithoutAskingTheEngine) {
  FakeEngineMemory memory("engine");
  const auto answer = call(memory, "preview");
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->error, notify::ONLY_IN_MAIN_WINDOW);
  EXPECT_EQ(memory.asked, 0);
}

}  // namespace
}  // namespace kelo::app
