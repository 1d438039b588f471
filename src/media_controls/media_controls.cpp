/*
 * Keeps the last state the page reported together with the clock reading at its arrival, and works
 * out the current position from the two when asked. A report passes through update, which checks
 * the window, parses the arguments, stores the result and then tells the publisher what differs.
 * Requests go the other way: planRequest decides, and request carries the plan out through the
 * tray's functions or an event to the page. Both directions share state_ and reportedAtUs_, which
 * must be replaced together.
 */
#include "media_controls/media_controls.hpp"

#include <algorithm>

#include "app/tray_menu.hpp"
#include "config/shell_config.hpp"
#include "media_controls/desktop_request.hpp"
#include "notify/import_notification.hpp"

namespace kelo::media_controls {

using platform::MediaProperty;

// Position and the seeked flag belong to none of these properties, so a report that differs only
// in them gives an empty list. The track is compared as a whole: a new cover or a length that
// becomes known counts as changed Metadata, and the latter as changed CanSeek too.
std::vector<MediaProperty> changedProperties(const MediaState& before, const MediaState& after) {
  std::vector<MediaProperty> changed;
  if (before.status() != after.status()) changed.push_back(MediaProperty::PlaybackStatus);
  if (before.track != after.track) changed.push_back(MediaProperty::Metadata);
  if (before.canGoNext != after.canGoNext) changed.push_back(MediaProperty::CanGoNext);
  if (before.canGoPrevious != after.canGoPrevious) changed.push_back(MediaProperty::CanGoPrevious);
  if (before.canPlay() != after.canPlay()) changed.push_back(MediaProperty::CanPlay);
  if (before.canPause() != after.canPause()) changed.push_back(MediaProperty::CanPause);
  if (before.canSeek() != after.canSeek()) changed.push_back(MediaProperty::CanSeek);
  return changed;
}

// Reported at 10 s while playing, 3 s later gives 13 s, or 12 s if the track is 12 s long. Paused,
// it stays at 10 s. An unknown length (0) sets no upper limit.
std::int64_t positionAfter(const MediaState& reported, std::int64_t elapsedUs) {
  std::int64_t position = reported.positionUs;
  if (reported.playing && elapsedUs > 0) position += elapsedUs;
  if (reported.track.lengthUs > 0) position = std::min(position, reported.track.lengthUs);
  return std::max<std::int64_t>(position, 0);
}

// The setup holds references to the windows, events and lifecycle, so these must outlive this
// object.
MediaControls::MediaControls(MediaControlsSetup setup) : setup_(std::move(setup)) {}

std::optional<std::string> MediaControls::update(std::string_view window, const nlohmann::json& args) {
  if (window != config::MAIN_WINDOW_LABEL) return std::string(notify::ONLY_IN_MAIN_WINDOW);
  auto read = readMediaState(args);
  // A refused report leaves the previous state and its time untouched.
  if (auto* failure = std::get_if<std::string>(&read)) return std::move(*failure);

  // The old state is kept for the comparison, and the new one is in place before the publisher
  // hears of it, since positionUs() below already reads it.
  const MediaState before = std::move(state_);
  state_ = std::move(std::get<MediaState>(read));
  reportedAtUs_ = setup_.clock();
  // The report is stored even without a publisher, so requests and later comparisons start from
  // current values.
  if (!publisher_) return std::nullopt;
  const auto changed = changedProperties(before, state_);
  if (!changed.empty()) publisher_->propertiesChanged(changed);
  // A jump within the same track; a new track starts where it starts.
  if (state_.seeked && state_.hasTrack() && before.track.id == state_.track.id) publisher_->seeked(positionUs());
  return std::nullopt;
}

std::int64_t MediaControls::positionUs() const { return positionAfter(state_, setup_.clock() - reportedAtUs_); }

void MediaControls::request(const DesktopRequest& request) {
  const auto plan = planRequest(request, state_, positionUs(), setup_.mainWindowShown());
  if (plan.quit) {
    // Quitting takes the same route as the tray item and ends here; no page command follows.
    app::handleTrayMenuItem(app::TRAY_ITEM_QUIT, setup_.windows, setup_.events, setup_.lifecycle);
    return;
  }
  if (plan.showWindow) app::openMainWindow(setup_.windows, setup_.events);
  if (plan.command) setup_.events.emitToAll(CONTROL_EVENT, commandPayload(*plan.command));
}

// The names must match the keys readMediaState looks up, because at() throws on a missing one. The
// handler keeps a reference to `controls`, which must live as long as the command can be called.
void registerMediaControlsUpdate(bridge::Bridge& bridge, MediaControls& controls) {
  using bridge::ArgType;
  bridge.addCommand(std::string(UPDATE_COMMAND),
                    {
                        {"trackId", ArgType::String},
                        {"title", ArgType::String},
                        {"artist", ArgType::String},
                        {"album", ArgType::String},
                        {"coverUrl", ArgType::String},
                        {"lengthMs", ArgType::Unsigned32},
                        {"positionMs", ArgType::Unsigned32},
                        {"playing", ArgType::Boolean},
                        {"youtube", ArgType::Boolean},
                        {"canGoNext", ArgType::Boolean},
                        {"canGoPrevious", ArgType::Boolean},
                        {"seeked", ArgType::Boolean},
                    },
                    [&controls](const bridge::CommandCall& call, bridge::ReplyFn reply) {
                      if (auto failure = controls.update(call.window, call.args)) {
                        reply(bridge::BridgeReply::failure(std::move(*failure)));
                      } else {
                        reply(bridge::BridgeReply::success());
                      }
                    });
}

}  // namespace kelo::media_controls
