// What the desktop asks of the player, and what the shell does about it:
// raise the window, end the program, or tell the page to play, pause, move
// or seek. Platform-free; MPRIS method names map onto DesktopAction here so
// a Windows port maps its own buttons onto the same actions.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "media_controls/media_state.hpp"

namespace kelo::media_controls {

enum class DesktopAction { Raise, Quit, Play, Pause, PlayPause, Stop, Next, Previous, Seek, SetPosition };

struct DesktopRequest {
  DesktopAction action;
  std::int64_t offsetUs = 0;  // Seek: relative to the position now
  std::string trackPath{};    // SetPosition: the object path of the track meant
  std::int64_t positionUs = 0;  // SetPosition: absolute
};

// The MPRIS 2 method of that name (org.mpris.MediaPlayer2 and its Player
// interface); nothing for methods the program does not offer (OpenUri).
std::optional<DesktopAction> actionOfMethod(std::string_view method);

// The event that carries the desktop's commands to the page.
inline constexpr std::string_view CONTROL_EVENT = "kelo-media-control";

enum class PageAction { Play, Pause, Next, Previous, Seek };

struct PageCommand {
  PageAction action;
  double positionSeconds = 0;  // Seek only
  bool operator==(const PageCommand&) const = default;
};

// {"action": "play" | "pause" | "next" | "previous" | "seek"}, and
// "positionSeconds" for "seek".
nlohmann::json commandPayload(const PageCommand& command);

struct RequestPlan {
  // Raise, and a play command for a YouTube track while the window is not
  // shown: the embedded player never plays in a hidden page.
  bool showWindow = false;
  bool quit = false;
  std::optional<PageCommand> command;  // sent after the window is shown
  bool operator==(const RequestPlan&) const = default;
};

// Decides what one request does, given the latest state, the position now
// and whether the window `main` is shown. Requests that the state does not
// allow (no track, no next track, a length still unknown, a position for
// another track or outside it) do nothing, as MPRIS asks.
//   PlayPause → play or pause by the state; Stop → pause (the player has no
//   stopped state with a track); Seek → an absolute position, 0 at the
//   least, and past the end it moves on like Next.
RequestPlan planRequest(const DesktopRequest& request, const MediaState& state, std::int64_t positionNowUs,
                        bool windowShown);

}  // namespace kelo::media_controls
