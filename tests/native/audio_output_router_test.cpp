// The choice of audio output without a sound server: which streams are the
// program's, where they are moved, what happens when the chosen output
// disappears, and the checks of the two commands.
#include "audio_output/audio_output_router.hpp"

#include <gtest/gtest.h>

#include <map>

#include "notify/import_notification.hpp"
#include "shell_fakes.hpp"

namespace kelo::audio_output {
namespace {

using platform::AudioOutput;
using platform::AudioStream;

// Writes each move down and does nothing else. No stream really changes place, so a test that
// needs a move to have arrived has to report the stream again through streamSeen with its new
// output.
class RecordingMover : public platform::AudioOutputMover {
 public:
  void moveStream(std::uint32_t streamId, const std::string& outputName) override {
    moves.emplace_back(streamId, outputName);
  }
  std::vector<std::pair<std::uint32_t, std::string>> moves;
};

constexpr std::int64_t PROGRAM_PID = 100;

// Members are built in the order they are declared, so events exists before router is given it,
// and both events and mover outlive router at the end of a test.
struct Router : ::testing::Test {
  testing::FakeEvents events;
  RecordingMover mover;
  // Processes 100..199 are the program's.
  AudioOutputRouter router{events, [](std::int64_t pid) { return pid >= PROGRAM_PID && pid < 200; }};
  const std::vector<AudioOutput> speakersAndHeadset{{"speakers", "Lautsprecher"}, {"headset", "Kopfhörer"}};

  // The mover is set before the first list of outputs arrives. A test therefore starts with two
  // outputs, the speakers as default and no choice made.
  void SetUp() override {
    router.setMover(&mover);
    router.outputsChanged(speakersAndHeadset, "speakers");
  }
};

TEST_F(Router, ListsTheOutputsByNameAndDescription) {
  EXPECT_EQ(router.listing(), nlohmann::json::parse(R"({
      "outputs": [{"name": "speakers", "description": "Lautsprecher"}, {"name": "headset", "description": "Kopfhörer"}],
      "defaultName": "speakers", "chosen": "", "status": ""})"));
  router.serverGone();
  EXPECT_EQ(router.listing(), nullptr) << "no sound server: the page hides the button";
  // The headset was a valid name until serverGone; without a server the same choice is refused.
  EXPECT_EQ(router.choose("main", "headset"), SWITCH_FAILED);
}

TEST_F(Router, LeavesStreamsAloneUntilAChoiceIsMade) {
  router.streamSeen({1, "speakers", 150});
  // The default moves to the headset while a program stream still plays on the speakers. With no
  // choice made, that alone must not cause a move.
  router.outputsChanged(speakersAndHeadset, "headset");
  EXPECT_TRUE(mover.moves.empty());
}

TEST_F(Router, MovesEveryStreamOfTheProgramAndKeepsNewOnesThere) {
  router.streamSeen({1, "speakers", 150});
  router.streamSeen({2, "speakers", 4242});  // another program
  router.streamSeen({3, "speakers", std::nullopt});  // says nothing of its process
  // std::nullopt means the choice was taken; a refusal comes back as an error text instead.
  ASSERT_EQ(router.choose("main", "headset"), std::nullopt);
  // Only stream 1 moves: its process 150 lies within 100..199, 4242 does not, and stream 3 gives
  // no process to test. The outer parentheses keep the comma inside the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(mover.moves, (decltype(mover.moves){{1, "headset"}}));
  EXPECT_EQ(events.sent.back().first, AUDIO_OUTPUT_EVENT);
  EXPECT_EQ(events.sent.back().second["chosen"], "headset");

  // Cleared so that the next comparison holds only the moves made from here on.
  mover.moves.clear();
  router.streamSeen({1, "headset", 150});  // the move arrived
  router.streamSeen({4, "speakers", 151});  // a new stream of the program
  router.streamSeen({5, "speakers", 999});
  // Stream 1 already plays on the headset and needs no move, stream 4 belongs to process 151 and
  // follows the choice, and process 999 is outside the range.
  EXPECT_EQ(mover.moves, (decltype(mover.moves){{4, "headset"}}));

  mover.moves.clear();
  // A stream that is gone must be forgotten, or the next choice would move 4 as well as 1.
  router.streamGone(4);
  // The empty name clears the choice. The mover is still given a real name, the current default,
  // as the next line shows.
  ASSERT_EQ(router.choose("main", ""), std::nullopt) << "back to the default output";
  EXPECT_EQ(mover.moves, (decltype(mover.moves){{1, "speakers"}}));
}

TEST_F(Router, FallsBackToTheDefaultWhenTheChosenOutputDisappears) {
  router.streamSeen({1, "speakers", 150});
  ASSERT_EQ(router.choose("main", "headset"), std::nullopt);
  // Tells the router that stream 1 now plays on the headset, so the fallback below has a move to
  // make.
  router.streamSeen({1, "headset", 150});
  mover.moves.clear();

  router.outputsChanged({{"speakers", "Lautsprecher"}}, "speakers");
  EXPECT_EQ(mover.moves, (decltype(mover.moves){{1, "speakers"}}));
  // These names refer into the list of sent events, so they are read before the next call on the
  // router can add to it.
  const auto& [event, payload] = events.sent.back();
  EXPECT_EQ(payload["chosen"], "");
  EXPECT_EQ(payload["status"], OUTPUT_GONE);

  // The output comes back: the choice stays with the default, the status
  // goes with the next choice.
  router.outputsChanged(speakersAndHeadset, "speakers");
  EXPECT_EQ(router.listing()["chosen"], "");
  ASSERT_EQ(router.choose("main", "headset"), std::nullopt);
  EXPECT_EQ(router.listing()["status"], "");
}

TEST_F(Router, RefusesUnknownOutputsAndOtherWindows) {
  router.streamSeen({1, "speakers", 150});
  EXPECT_EQ(router.choose("main", "hdmi"), SWITCH_FAILED);
  EXPECT_EQ(router.choose("preview", "headset"), notify::ONLY_IN_MAIN_WINDOW);
  // The length 9 is given so that the zero byte and the "x" after it stay in the string. A
  // comparison that stopped at the zero byte would see "headset" and accept it.
  EXPECT_EQ(router.choose("main", std::string("headset\0x", 9)), SWITCH_FAILED);
  EXPECT_TRUE(mover.moves.empty());
  EXPECT_EQ(router.listing()["chosen"], "");
}

TEST(ProgramProcesses, AreTheShellAndItsDescendants) {
  // 1 ← 10 (shell) ← 11 (web process) ← 12; 1 ← 20; 30 ↔ 31 a loop.
  const std::map<std::int64_t, std::int64_t> parents{{10, 1}, {11, 10}, {12, 11}, {20, 1}, {30, 31}, {31, 30}, {1, 0}};
  // A process missing from the map has no known parent, which ends the walk upwards.
  const auto parentOf = [&](std::int64_t pid) -> std::optional<std::int64_t> {
    const auto found = parents.find(pid);
    if (found == parents.end()) return std::nullopt;
    return found->second;
  };
  // Process 12 reaches 10 by way of 11, and 10 itself counts as belonging to the shell.
  for (const std::int64_t pid : {10, 11, 12}) EXPECT_TRUE(descendsFrom(pid, 10, parentOf)) << pid;
  // The walk has to end without meeting 10: 20 goes to 1 and then 0, 99 has no parent entry, and
  // 30 and 31 name each other, so following parents without a stop would run forever.
  for (const std::int64_t pid : {1, 20, 30, 99, 0, -5}) EXPECT_FALSE(descendsFrom(pid, 10, parentOf)) << pid;
}

// The bridge's own argument checks come first, as for every command.
TEST(AudioOutputCommands, CheckTheirArgumentsAndWindow) {
  testing::FakeEvents events;
  AudioOutputRouter router{events, [](std::int64_t) { return true; }};
  RecordingMover mover;
  router.setMover(&mover);
  router.outputsChanged({{"speakers", "Lautsprecher"}}, "speakers");
  // Posted work runs at once, so no main loop is needed here.
  bridge::Bridge bridge{"t", [](std::function<void()> work) { work(); }};
  registerAudioOutputCommands(bridge, router);
  const auto dispatch = [&](const nlohmann::json& args, std::string_view window = "main",
                            const char* cmd = "audio_output_choose") {
    // The reply starts as a failure, so a command that never answers cannot pass for a success.
    bridge::BridgeReply reply = bridge::BridgeReply::failure("no reply");
    bridge.dispatch(window, nlohmann::json{{"cmd", cmd}, {"args", args}, {"token", "t"}}.dump(),
                    [&](bridge::BridgeReply r) { reply = std::move(r); });
    return reply;
  };

  // The argument is missing, a number, null and a list in turn. The error has to mention "name",
  // which ties the refusal to the argument check.
  for (const auto& args : {nlohmann::json::object(), nlohmann::json{{"name", 3}}, nlohmann::json{{"name", nullptr}},
                           nlohmann::json{{"name", nlohmann::json::array({"speakers"})}}}) {
    const auto reply = dispatch(args);
    EXPECT_FALSE(reply.ok) << args;
    EXPECT_NE(reply.error.find("name"), std::string::npos) << reply.error;
  }
  // The argument is valid here, so the window is what gets the call refused.
  EXPECT_EQ(dispatch({{"name", "speakers"}}, "preview").error, notify::ONLY_IN_MAIN_WINDOW);
  EXPECT_EQ(dispatch(nlohmann::json::object(), "preview", "audio_output_list").error, notify::ONLY_IN_MAIN_WINDOW);
  EXPECT_TRUE(dispatch({{"name", "speakers"}}).ok);
  // The choice made by one command must show in the listing of the other, as both work on the same
  // router.
  const auto listed = dispatch(nlohmann::json::object(), "main", "audio_output_list");
  ASSERT_TRUE(listed.ok);
  EXPECT_EQ(listed.value["chosen"], "speakers");
}

}  // namespace
}  // namespace kelo::audio_output
