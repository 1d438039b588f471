/*
 * Turns what the desktop asks into a RequestPlan, a plain value that the caller carries out;
 * nothing here touches the window, the program or the page. A method name first becomes a
 * DesktopAction, planRequest weighs that action against the player state, and commandPayload turns
 * a resulting page command into JSON. An empty plan means the request has no effect. Positions
 * stay in whole microseconds until seekTo converts them to the seconds the page receives.
 */
#include "media_controls/desktop_request.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "media_controls/media_metadata.hpp"

namespace kelo::media_controls {
namespace {

constexpr double US_PER_SECOND = 1'000'000.0;

constexpr std::array<std::pair<std::string_view, DesktopAction>, 10> METHODS{{
    {"Raise", DesktopAction::Raise},
    {"Quit", DesktopAction::Quit},
    {"Play", DesktopAction::Play},
    {"Pause", DesktopAction::Pause},
    {"PlayPause", DesktopAction::PlayPause},
    {"Stop", DesktopAction::Stop},
    {"Next", DesktopAction::Next},
    {"Previous", DesktopAction::Previous},
    {"Seek", DesktopAction::Seek},
    {"SetPosition", DesktopAction::SetPosition},
}};

std::string_view actionName(PageAction action) {
  switch (action) {
    case PageAction::Play: return "play";
    case PageAction::Pause: return "pause";
    case PageAction::Next: return "next";
    case PageAction::Previous: return "previous";
    case PageAction::Seek: return "seek";
  }
  return "";
}

RequestPlan send(PageAction action, double positionSeconds = 0) { return {false, false, PageCommand{action, positionSeconds}}; }

RequestPlan seekTo(std::int64_t positionUs) {
  // 90'500'000 µs reach the page as 90.5 seconds.
  return send(PageAction::Seek, static_cast<double>(positionUs) / US_PER_SECOND);
}

RequestPlan play(const MediaState& state, bool windowShown) {
  RequestPlan plan = send(PageAction::Play);
  // Of the page commands, only play can ask for the window; a track that is not from YouTube
  // starts without bringing it up.
  plan.showWindow = state.track.youtube && !windowShown;
  return plan;
}

}  // namespace

std::optional<DesktopAction> actionOfMethod(std::string_view method) {
  for (const auto& [name, action] : METHODS) {
    // The match is exact and case-sensitive, so "play" finds nothing while "Play" does.
    if (name == method) return action;
  }
  return std::nullopt;
}

nlohmann::json commandPayload(const PageCommand& command) {
  nlohmann::json payload{{"action", actionName(command.action)}};
  if (command.action == PageAction::Seek) payload["positionSeconds"] = command.positionSeconds;
  return payload;
}

RequestPlan planRequest(const DesktopRequest& request, const MediaState& state, std::int64_t positionNowUs,
                        bool windowShown) {
  // Raise and Quit are settled before the track check, because they must work with no track
  // loaded.
  switch (request.action) {
    case DesktopAction::Raise: return {true, false, std::nullopt};
    case DesktopAction::Quit: return {false, true, std::nullopt};
    default: break;
  }
  if (!state.hasTrack()) return {};
  switch (request.action) {
    case DesktopAction::Play: return play(state, windowShown);
    case DesktopAction::PlayPause: return state.playing ? send(PageAction::Pause) : play(state, windowShown);
    case DesktopAction::Pause:
    case DesktopAction::Stop: return send(PageAction::Pause);
    case DesktopAction::Next: return state.canGoNext ? send(PageAction::Next) : RequestPlan{};
    case DesktopAction::Previous: return state.canGoPrevious ? send(PageAction::Previous) : RequestPlan{};
    case DesktopAction::Seek: {
      if (!state.canSeek()) return {};
      // Offsets come from outside; keep the sum from overflowing.
      const auto offset = std::clamp<std::int64_t>(request.offsetUs, -state.track.lengthUs, state.track.lengthUs);
      const auto target = positionNowUs + offset;
      // At 190 s of 200 s, an offset of +30 s gives 220 s and acts as Next; a target of exactly
      // 200 s is still a seek.
      if (target > state.track.lengthUs) return state.canGoNext ? send(PageAction::Next) : RequestPlan{};
      return seekTo(std::max<std::int64_t>(target, 0));
    }
    case DesktopAction::SetPosition:
      // The path is built anew from the current id and compared, so a request meant for the
      // previous track is dropped after a track change.
      if (!state.canSeek() || request.trackPath != trackObjectPath(state.track.id)) return {};
      if (request.positionUs < 0 || request.positionUs > state.track.lengthUs) return {};
      return seekTo(request.positionUs);
    // Both returned in the first switch; they are listed here so that this switch names each
    // action.
    case DesktopAction::Raise:
    case DesktopAction::Quit: break;
  }
  return {};
}

}  // namespace kelo::media_controls
