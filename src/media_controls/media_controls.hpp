// The shell's side of the desktop's media controls: keeps the player state
// the page reports (media_controls_update), tells the platform's exporter
// what changed, and carries out the desktop's requests — Raise and Quit as
// the tray's "KELO DEVED öffnen" and "Beenden", player commands as the
// event kelo-media-control to the page. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge.hpp"
#include "media_controls/media_state.hpp"
#include "platform/app_control.hpp"
#include "platform/media_controls.hpp"
#include "platform/window.hpp"

namespace kelo::media_controls {

// Monotonic time in microseconds.
using MonotonicClock = std::function<std::int64_t()>;

// The properties whose values differ between two states.
std::vector<platform::MediaProperty> changedProperties(const MediaState& before, const MediaState& after);

// The position `elapsedUs` after a report: running on while playing, held at
// a known length, never below 0.
std::int64_t positionAfter(const MediaState& reported, std::int64_t elapsedUs);

struct MediaControlsSetup {
  platform::WindowDirectory& windows;
  platform::EventSender& events;
  platform::AppLifecycle& lifecycle;
  // Whether the window `main` is shown now (mapped and not minimised).
  std::function<bool()> mainWindowShown;
  MonotonicClock clock;
};

class MediaControls final : public platform::MediaControlsSource {
 public:
  explicit MediaControls(MediaControlsSetup setup);

  // The exporter that hears about changes; null until the platform has one.
  void setPublisher(platform::MediaControlsPublisher* publisher) { publisher_ = publisher; }

  // media_controls_update from `window` with checked arguments: the failure
  // sentence, or nothing when the report was taken.
  std::optional<std::string> update(std::string_view window, const nlohmann::json& args);

  const MediaState& state() const override { return state_; }
  std::int64_t positionUs() const override;
  void request(const DesktopRequest& request) override;

 private:
  MediaControlsSetup setup_;
  platform::MediaControlsPublisher* publisher_ = nullptr;
  MediaState state_;
  std::int64_t reportedAtUs_ = 0;
};

// Registers the synchronous command media_controls_update. Like the
// program's other commands it is always callable (outside the permission
// set) and its arguments are checked before it runs.
void registerMediaControlsUpdate(bridge::Bridge& bridge, MediaControls& controls);

}  // namespace kelo::media_controls
