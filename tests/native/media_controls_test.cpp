// The platform-free half of the desktop's media controls: reading the page's
// report, the metadata and track paths, what each desktop request does, and
// the controller between bridge, window and exporter.
#include "media_controls/media_controls.hpp"

#include <gtest/gtest.h>

#include "media_controls/desktop_request.hpp"
#include "media_controls/media_metadata.hpp"
#include "notify/import_notification.hpp"
#include "shell_fakes.hpp"

namespace kelo::media_controls {
namespace {

using platform::MediaProperty;

// A complete, valid report of a playing YouTube track, 190 seconds long and 1.5 seconds in. The
// overrides replace single keys, so a test states only what differs.
nlohmann::json report(nlohmann::json overrides = nlohmann::json::object()) {
  nlohmann::json args{
      {"trackId", "uxb_mysjpFM"}, {"title", "Ticket To Ride"}, {"artist", "The Beatles"}, {"album", "Help!"},
      {"coverUrl", "https://i.ytimg.com/vi/uxb_mysjpFM/hqdefault.jpg"},
      {"lengthMs", 190000}, {"positionMs", 1500}, {"playing", true}, {"youtube", true},
      {"canGoNext", true}, {"canGoPrevious", true}, {"seeked", false},
  };
  // update takes only an object and throws on null, so null has to be skipped.
  if (!overrides.is_null()) args.update(overrides);  // `{}` in a case table is null
  return args;
}

MediaState stateOf(const nlohmann::json& args) {
  auto read = readMediaState(args);
  // The text after << is evaluated only when the check fails, which is when read does hold a
  // string.
  EXPECT_TRUE(std::holds_alternative<MediaState>(read)) << std::get<std::string>(read);
  // Throws if the report was refused, which ends the calling test instead of going on with a
  // made-up state.
  return std::get<MediaState>(read);
}

// ---- the page's report --------------------------------------------------

TEST(ReadMediaState, TakesTheTrackInMicroseconds) {
  const auto state = stateOf(report());
  EXPECT_EQ(state.track.id, "uxb_mysjpFM");
  EXPECT_EQ(state.track.title, "Ticket To Ride");
  // The page reports milliseconds and the state keeps microseconds: 190000 becomes 190'000'000.
  EXPECT_EQ(state.track.lengthUs, 190'000'000);
  EXPECT_EQ(state.positionUs, 1'500'000);
  EXPECT_EQ(state.status(), PlaybackStatus::Playing);
  EXPECT_TRUE(state.canSeek());
  EXPECT_EQ(stateOf(report({{"playing", false}})).status(), PlaybackStatus::Paused);
}

TEST(ReadMediaState, WithoutATrackIdIsStoppedAndIgnoresTheRest) {
  const auto state = stateOf(report({{"trackId", ""}}));
  // The report still carries a title, an artist and a length, yet the result equals an empty
  // state: nothing of the old track may linger.
  EXPECT_EQ(state, MediaState{});
  EXPECT_EQ(state.status(), PlaybackStatus::Stopped);
  EXPECT_FALSE(state.canPlay());
  EXPECT_FALSE(state.canSeek());
}

TEST(ReadMediaState, HoldsThePositionAtAKnownLengthOnly) {
  // 200 seconds reported for a track of 190 seconds is held at 190.
  EXPECT_EQ(stateOf(report({{"positionMs", 200000}})).positionUs, 190'000'000);
  // A length of 0 stands for unknown. There is then no end to hold the position at, and no range
  // to seek in.
  const auto unknownLength = stateOf(report({{"lengthMs", 0}, {"positionMs", 5000}}));
  EXPECT_EQ(unknownLength.positionUs, 5'000'000);
  EXPECT_FALSE(unknownLength.canSeek());
}

TEST(ReadMediaState, CutsLongTextsAtCodePointsNotBytes) {
  std::string title;
  // "ä" takes two bytes in UTF-8, so 600 of them make 1200 bytes. Cutting by bytes would leave
  // only half the permitted characters.
  for (int i = 0; i < 600; ++i) title += "ä";
  const auto state = stateOf(report({{"title", title}, {"artist", std::string(5000, 'x')}}));
  EXPECT_EQ(state.track.title.size(), MAX_TEXT_CODE_POINTS * 2);  // every "ä" kept whole
  EXPECT_EQ(state.track.artist.size(), MAX_TEXT_CODE_POINTS);
  // The emoji takes four bytes but counts as one, so two code points give "a" and the whole emoji.
  EXPECT_EQ(cutToCodePoints("a😀b", 2), "a😀");
}

struct CoverCase {
  const char* url;
  bool kept;
};

class CoverUrl : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoverUrl, KeepsOnlyAddressesTheDesktopMayFetch) {
  const auto state = stateOf(report({{"coverUrl", GetParam().url}}));
  // A refused address becomes empty; the report as a whole is still accepted.
  EXPECT_EQ(state.track.coverUrl, GetParam().kept ? GetParam().url : "");
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, CoverUrl,
    ::testing::Values(CoverCase{"https://i.ytimg.com/vi/x/hqdefault.jpg", true},
                      CoverCase{"HTTP://localhost:47831/favicon.svg", true}, CoverCase{"", false},
                      CoverCase{"file:///home/user/.ssh/id_ed25519", false},
                      CoverCase{"data:image/jpeg;base64,AAAA", false}, CoverCase{"blob:http://localhost/1", false},
                      CoverCase{"javascript:alert(1)", false}, CoverCase{"https://", false},
                      CoverCase{"https:///etc/passwd", false}, CoverCase{"/favicon.svg", false},
                      CoverCase{"https://a.example/x y.jpg", false}, CoverCase{"https://a.example/\n.jpg", false}));

TEST(ReadMediaState, RefusesTrackIdsThatAreNotOurs) {
  // One byte over the limit, a line break, and the control character 7F. Unlike a bad cover
  // address, a bad id refuses the whole report.
  for (const auto& id : {std::string(MAX_TRACK_ID_BYTES + 1, 'a'), std::string("a\nb"), std::string("a\x7f")}) {
    const auto read = readMediaState(report({{"trackId", id}}));
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), INVALID_REPORT);
  }
  EXPECT_TRUE(std::holds_alternative<MediaState>(readMediaState(report({{"trackId", std::string(256, 'a')}}))));
}

// ---- metadata ---------------------------------------------------------------

TEST(TrackObjectPath, KeepsLettersAndDigitsAndEscapesEverythingElse) {
  EXPECT_EQ(trackObjectPath(""), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
  EXPECT_EQ(trackObjectPath("uxb_mysjpFM"), "/de/kelodeved/music/track/uxb_5FmysjpFM");
  // Escaping goes byte by byte: "-" becomes _2D, "/" becomes _2F, and "ü", two bytes in UTF-8,
  // becomes _C3_BC. D-Bus paths allow only letters, digits and underscores between the slashes.
  EXPECT_EQ(trackObjectPath("local-1f/ü"), "/de/kelodeved/music/track/local_2D1f_2F_C3_BC");
  // "_" is escaped too, so an id that looks like an escape stays apart.
  EXPECT_NE(trackObjectPath("a-"), trackObjectPath("a_2D"));
}

TEST(BuildMetadata, NamesEveryKnownFieldInMprisTerms) {
  const auto state = stateOf(report());
  // The entries are compared as a list, so their order counts as well. The value types matter too:
  // the artist is a list even for one name, and the length a signed 64-bit number.
  EXPECT_EQ(buildMetadata(state.track),
            (std::vector<MetadataEntry>{
                {"mpris:trackid", ObjectPath{"/de/kelodeved/music/track/uxb_5FmysjpFM"}},
                {"xesam:title", std::string("Ticket To Ride")},
                {"xesam:artist", std::vector<std::string>{"The Beatles"}},
                {"xesam:album", std::string("Help!")},
                {"mpris:artUrl", std::string("https://i.ytimg.com/vi/uxb_mysjpFM/hqdefault.jpg")},
                {"mpris:length", std::int64_t{190'000'000}},
            }));
}

TEST(BuildMetadata, LeavesOutWhatIsUnknown) {
  // The cover address is already dropped by readMediaState, so buildMetadata sees it as empty like
  // the artist and the album.
  const auto bare = stateOf(report({{"artist", ""}, {"album", ""}, {"coverUrl", "file:///x"}, {"lengthMs", 0}}));
  EXPECT_EQ(buildMetadata(bare.track), (std::vector<MetadataEntry>{
                                            {"mpris:trackid", ObjectPath{"/de/kelodeved/music/track/uxb_5FmysjpFM"}},
                                            {"xesam:title", std::string("Ticket To Ride")},
                                        }));
  // The track id is there even without a track, and then holds the fixed path for "no track".
  EXPECT_EQ(buildMetadata(TrackInfo{}),
            (std::vector<MetadataEntry>{{"mpris:trackid", ObjectPath{std::string(NO_TRACK_PATH)}}}));
}

// ---- desktop requests ---------------------------------------------------------

TEST(ActionOfMethod, KnowsTheMprisMethodsExceptOpenUri) {
  EXPECT_EQ(actionOfMethod("PlayPause"), DesktopAction::PlayPause);
  EXPECT_EQ(actionOfMethod("SetPosition"), DesktopAction::SetPosition);
  EXPECT_EQ(actionOfMethod("Raise"), DesktopAction::Raise);
  EXPECT_EQ(actionOfMethod("OpenUri"), std::nullopt);
  // Method names are matched with their exact case.
  EXPECT_EQ(actionOfMethod("playpause"), std::nullopt);
}

TEST(CommandPayload, IsTheEventsJson) {
  EXPECT_EQ(commandPayload({PageAction::Play}), (nlohmann::json{{"action", "play"}}));
  EXPECT_EQ(commandPayload({PageAction::Previous}), (nlohmann::json{{"action", "previous"}}));
  // The position goes out in seconds, and only with a seek; the other actions carry no such key.
  EXPECT_EQ(commandPayload({PageAction::Seek, 12.5}), (nlohmann::json{{"action", "seek"}, {"positionSeconds", 12.5}}));
}

// One request with the situation it meets. The current position is given apart from the state,
// because the state holds the position as last reported and time may have passed since.
struct PlanCase {
  const char* name;
  DesktopRequest request;
  nlohmann::json state;  // report overrides
  std::int64_t positionNowUs;
  bool windowShown;
  RequestPlan expected;
};

constexpr std::int64_t SECOND_US = 1'000'000;
// What trackObjectPath makes of the id in report(). A SetPosition request counts only if it names
// this path.
const auto TRACK_PATH = "/de/kelodeved/music/track/uxb_5FmysjpFM";

// The window flag comes last here but first in the plan, so that most cases can leave it out. The
// false in the middle is the plan's quit flag.
RequestPlan commandPlan(PageAction action, double positionSeconds = 0, bool showWindow = false) {
  return {showWindow, false, PageCommand{action, positionSeconds}};
}

class PlanRequest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanRequest, MapsTheRequestOntoThePlayer) {
  const auto& c = GetParam();
  // planRequest gets the position and the window's visibility as plain values, so these cases need
  // neither a clock nor a window.
  EXPECT_EQ(planRequest(c.request, stateOf(report(c.state)), c.positionNowUs, c.windowShown), c.expected);
}

const nlohmann::json PAUSED_YOUTUBE{{"playing", false}};
// The same pause for a file that is not from YouTube. The id differs as well, so its object path
// is not TRACK_PATH.
const nlohmann::json PAUSED_FILE{{"playing", false}, {"youtube", false}, {"trackId", "f3c1"}};

// An empty plan means the request is ignored. From 5 seconds, a seek by 10 gives 15, one by -10
// stops at 0, and one by 200 would reach 205 in a track of 190 and so becomes Next. SetPosition is
// treated differently: 191 is past the end and does nothing, as does a negative position. Play
// shows the window only when the track is from YouTube and the window is hidden.
INSTANTIATE_TEST_SUITE_P(
    Requests, PlanRequest,
    ::testing::Values(
        PlanCase{"raise", {DesktopAction::Raise}, {}, 0, true, {true, false, std::nullopt}},
        PlanCase{"quit", {DesktopAction::Quit}, {}, 0, true, {false, true, std::nullopt}},
        PlanCase{"play_shown", {DesktopAction::Play}, PAUSED_YOUTUBE, 0, true, commandPlan(PageAction::Play)},
        PlanCase{"play_youtube_hidden_shows_the_window_first", {DesktopAction::Play}, PAUSED_YOUTUBE, 0, false,
                 commandPlan(PageAction::Play, 0, true)},
        PlanCase{"playpause_youtube_hidden_shows_the_window_first", {DesktopAction::PlayPause}, PAUSED_YOUTUBE, 0,
                 false, commandPlan(PageAction::Play, 0, true)},
        PlanCase{"play_file_hidden_stays_hidden", {DesktopAction::Play}, PAUSED_FILE, 0, false,
                 commandPlan(PageAction::Play)},
        PlanCase{"playpause_while_playing_pauses", {DesktopAction::PlayPause}, {}, 0, false,
                 commandPlan(PageAction::Pause)},
        PlanCase{"stop_pauses", {DesktopAction::Stop}, {}, 0, true, commandPlan(PageAction::Pause)},
        PlanCase{"play_without_track", {DesktopAction::Play}, {{"trackId", ""}}, 0, false, {}},
        PlanCase{"next", {DesktopAction::Next}, {}, 0, true, commandPlan(PageAction::Next)},
        PlanCase{"next_with_one_track", {DesktopAction::Next}, {{"canGoNext", false}}, 0, true, {}},
        PlanCase{"previous", {DesktopAction::Previous}, {}, 0, true, commandPlan(PageAction::Previous)},
        PlanCase{"previous_with_one_track", {DesktopAction::Previous}, {{"canGoPrevious", false}}, 0, true, {}},
        PlanCase{"seek_forward", {DesktopAction::Seek, 10 * SECOND_US}, {}, 5 * SECOND_US, true,
                 commandPlan(PageAction::Seek, 15)},
        PlanCase{"seek_back_before_start_goes_to_0", {DesktopAction::Seek, -10 * SECOND_US}, {}, 5 * SECOND_US, true,
                 commandPlan(PageAction::Seek, 0)},
        PlanCase{"seek_past_the_end_moves_on", {DesktopAction::Seek, 200 * SECOND_US}, {}, 5 * SECOND_US, true,
                 commandPlan(PageAction::Next)},
        PlanCase{"seek_huge_offset_does_not_overflow", {DesktopAction::Seek, INT64_MIN}, {}, 5 * SECOND_US, true,
                 commandPlan(PageAction::Seek, 0)},
        PlanCase{"seek_with_unknown_length", {DesktopAction::Seek, SECOND_US}, {{"lengthMs", 0}}, 0, true, {}},
        PlanCase{"set_position", {DesktopAction::SetPosition, 0, TRACK_PATH, 42 * SECOND_US}, {}, 0, true,
                 commandPlan(PageAction::Seek, 42)},
        PlanCase{"set_position_of_another_track",
                 {DesktopAction::SetPosition, 0, "/de/kelodeved/music/track/other", SECOND_US}, {}, 0, true, {}},
        PlanCase{"set_position_negative", {DesktopAction::SetPosition, 0, TRACK_PATH, -1}, {}, 0, true, {}},
        PlanCase{"set_position_past_the_end", {DesktopAction::SetPosition, 0, TRACK_PATH, 191 * SECOND_US}, {}, 0,
                 true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the controller -------------------------------------------------------------

class FakePublisher : public platform::MediaControlsPublisher {
 public:
  void propertiesChanged(std::span<const MediaProperty> properties) override {
    // The span only borrows the caller's list, so the properties are copied for reading after the
    // call.
    changed.emplace_back(properties.begin(), properties.end());
  }
  void seeked(std::int64_t positionUs) override { seeks.push_back(positionUs); }
  // One inner list for each call, so a test can tell two properties in one signal from two
  // signals.
  std::vector<std::vector<MediaProperty>> changed;
  std::vector<std::int64_t> seeks;
};

// The controller with its surroundings faked. Visibility and time are plain members that a test
// changes, and the fakes are declared before controls so that they exist when it is built.
struct Controller {
  testing::FakeWindow window;
  testing::FakeDirectory windows{&window};
  testing::FakeEvents events;
  testing::FakeLifecycle lifecycle;
  bool shown = true;
  std::int64_t nowUs = 1'000'000;
  FakePublisher publisher;
  // The two lambdas read shown and nowUs at the moment they are called, so a later change to
  // either takes effect without telling the controller.
  MediaControls controls{{windows, events, lifecycle, [this] { return shown; }, [this] { return nowUs; }}};
  Controller() { controls.setPublisher(&publisher); }
};

TEST(MediaControls, TellsTheExporterWhatChangedAndNothingElse) {
  Controller c;
  ASSERT_EQ(c.controls.update("main", report()), std::nullopt);
  ASSERT_EQ(c.publisher.changed.size(), 1u);
  // The first report is compared with the empty state, and all of these differ from it. They go
  // out together in one call.
  EXPECT_EQ(c.publisher.changed[0],
            (std::vector<MediaProperty>{MediaProperty::PlaybackStatus, MediaProperty::Metadata, MediaProperty::CanGoNext,
                                        MediaProperty::CanGoPrevious, MediaProperty::CanPlay, MediaProperty::CanPause,
                                        MediaProperty::CanSeek}));
  // Status and position both change, but only the status is announced. The page did not mark the
  // jump from 1.5 to 4 seconds as a seek, so no seek is signalled either.
  c.controls.update("main", report({{"playing", false}, {"positionMs", 4000}}));
  EXPECT_EQ(c.publisher.changed.back(), std::vector<MediaProperty>{MediaProperty::PlaybackStatus});
  c.controls.update("main", report({{"playing", false}, {"positionMs", 4000}}));
  EXPECT_EQ(c.publisher.changed.size(), 2u) << "an unchanged report signals nothing";
  EXPECT_TRUE(c.publisher.seeks.empty());
}

TEST(MediaControls, SignalsASeekWithinTheTrackOnly) {
  Controller c;
  // The mark is set on the very first report, where the track itself changes; the metadata already
  // tells the desktop of that.
  c.controls.update("main", report({{"seeked", true}}));
  EXPECT_TRUE(c.publisher.seeks.empty()) << "a new track is no seek";
  // The same track with the mark set again: now the new position is signalled, in microseconds.
  c.controls.update("main", report({{"seeked", true}, {"positionMs", 60000}}));
  EXPECT_EQ(c.publisher.seeks, std::vector<std::int64_t>{60'000'000});
}

TEST(MediaControls, RunsThePositionOnWhilePlayingAndHoldsItWhilePaused) {
  Controller c;
  c.controls.update("main", report({{"positionMs", 10000}}));
  // 10 seconds reported plus 2.5 seconds of clock time make 12.5, without a new report.
  c.nowUs += 2'500'000;
  EXPECT_EQ(c.controls.positionUs(), 12'500'000);
  // Another 1000 seconds would give 1012.5, well past the track's 190.
  c.nowUs += 1'000'000'000;
  EXPECT_EQ(c.controls.positionUs(), 190'000'000) << "held at the end";
  // A new report starts the count afresh from its own position, and while paused the clock adds
  // nothing.
  c.controls.update("main", report({{"positionMs", 10000}, {"playing", false}}));
  c.nowUs += 5'000'000;
  EXPECT_EQ(c.controls.positionUs(), 10'000'000);
}

TEST(MediaControls, RefusesReportsFromOtherWindowsAndKeepsTheState) {
  Controller c;
  c.controls.update("main", report());
  // The report itself is good; the window's label gets it refused.
  EXPECT_EQ(c.controls.update("preview", report({{"title", "Other"}})), std::string(notify::ONLY_IN_MAIN_WINDOW));
  EXPECT_EQ(c.controls.update("main", report({{"trackId", "a\tb"}})), std::string(INVALID_REPORT));
  EXPECT_EQ(c.controls.state().track.title, "Ticket To Ride");
  // Still the one signal from the first report: neither refusal told the desktop anything.
  EXPECT_EQ(c.publisher.changed.size(), 1u);
}

TEST(MediaControls, RaiseIsTheTraysOpen) {
  Controller c;
  c.controls.request({DesktopAction::Raise});
  EXPECT_EQ(c.window.calls, (std::vector<std::string>{"show", "unminimize", "focus"}));
  ASSERT_EQ(c.events.sent.size(), 1u);
  // Showing the window also tells the page to look for updates.
  EXPECT_EQ(c.events.sent[0].first, "kelo-check-updates");
}

TEST(MediaControls, PlayOfAYouTubeTrackInAHiddenWindowShowsItBeforeThePageHearsOfIt) {
  Controller c;
  c.controls.update("main", report(PAUSED_YOUTUBE));
  c.shown = false;
  // PlayPause on a paused track becomes play, so the hidden window of this YouTube track has to be
  // shown.
  c.controls.request({DesktopAction::PlayPause});
  EXPECT_EQ(c.window.calls, (std::vector<std::string>{"show", "unminimize", "focus"}));
  ASSERT_EQ(c.events.sent.size(), 2u);
  // The event that goes with showing the window stands first in the list, which proves the order:
  // window first, then the command.
  EXPECT_EQ(c.events.sent[0].first, "kelo-check-updates");
  EXPECT_EQ(c.events.sent[1], (std::pair<std::string, nlohmann::json>{"kelo-media-control", {{"action", "play"}}}));
}

TEST(MediaControls, PlayOfAnImportedFileLeavesTheWindowHidden) {
  Controller c;
  c.controls.update("main", report(PAUSED_FILE));
  c.shown = false;
  c.controls.request({DesktopAction::Play});
  // An imported file needs no visible window, so the play event is the only thing that happens.
  EXPECT_TRUE(c.window.calls.empty());
  ASSERT_EQ(c.events.sent.size(), 1u);
  EXPECT_EQ(c.events.sent[0].first, "kelo-media-control");
}

TEST(MediaControls, SeekUsesThePositionRunOnSinceTheReport) {
  Controller c;
  c.controls.update("main", report({{"positionMs", 10000}}));
  // Reported at 10 seconds, run on by 3 and moved by 5, the target is 18. Starting from the
  // reported position would give 15.
  c.nowUs += 3'000'000;
  c.controls.request({DesktopAction::Seek, 5'000'000});
  ASSERT_EQ(c.events.sent.size(), 1u);
  EXPECT_EQ(c.events.sent[0].second, (nlohmann::json{{"action", "seek"}, {"positionSeconds", 18.0}}));
}

TEST(MediaControls, QuitEndsTheProgramWithStatusZero) {
  Controller c;
  c.controls.request({DesktopAction::Quit});
  EXPECT_EQ(c.lifecycle.requested, std::vector<int>{0});
  // Quitting is asked of the lifecycle directly; the page is not told.
  EXPECT_TRUE(c.events.sent.empty());
}

// ---- through the bridge -----------------------------------------------------------

struct BridgeCase {
  const char* name;
  nlohmann::json args;
};

class RefusedReport : public ::testing::TestWithParam<BridgeCase> {};

// One call of media_controls_update through a bridge, as the page makes it.
bridge::BridgeReply dispatchReport(MediaControls& controls, const nlohmann::json& args) {
  // Work posted to the main thread runs at once, so the reply is there when dispatch returns.
  bridge::Bridge bridge("token", [](std::function<void()> work) { work(); });
  // The command works on the caller's controller, so a test can look at its state and publisher
  // afterwards.
  registerMediaControlsUpdate(bridge, controls);
  std::optional<bridge::BridgeReply> reply;
  const auto message = nlohmann::json{{"cmd", "media_controls_update"}, {"args", args}, {"token", "token"}};
  bridge.dispatch("main", message.dump(), [&](bridge::BridgeReply r) { reply = std::move(r); });
  EXPECT_TRUE(reply.has_value()) << "a synchronous command answers at once";
  return reply.value_or(bridge::BridgeReply::failure("no reply"));
}

TEST_P(RefusedReport, IsRefusedByTheBridgeBeforeTheCommandRuns) {
  Controller c;
  EXPECT_FALSE(dispatchReport(c.controls, GetParam().args).ok);
  // A report that was taken would have announced at least the new track, so an empty list shows
  // that nothing reached the desktop.
  EXPECT_TRUE(c.publisher.changed.empty());
}

// Takes a key away altogether, which the overrides of report() cannot do: they can only replace or
// add.
nlohmann::json without(const char* key) {
  auto args = report();
  args.erase(key);
  return args;
}

// Each case differs from the valid report in one key. The last is text as required and is refused
// for its length.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, RefusedReport,
    ::testing::Values(BridgeCase{"missing_playing", without("playing")}, BridgeCase{"missing_seeked", without("seeked")},
                      BridgeCase{"title_not_text", report({{"title", 5}})},
                      BridgeCase{"playing_as_text", report({{"playing", "true"}})},
                      BridgeCase{"negative_position", report({{"positionMs", -1}})},
                      BridgeCase{"fractional_length", report({{"lengthMs", 1.5}})},
                      BridgeCase{"null_track", report({{"trackId", nullptr}})},
                      BridgeCase{"track_id_too_long", report({{"trackId", std::string(300, 'a')}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaControlsUpdate, IsCallableWithoutAPermissionAndTakesAGoodReport) {
  Controller c;
  // The unchanged report must pass. This shows that the refusals above come from the one key each
  // case changes.
  const auto reply = dispatchReport(c.controls, report());
  EXPECT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(c.controls.state().status(), PlaybackStatus::Playing);
}

}  // namespace
}  // namespace kelo::media_controls
