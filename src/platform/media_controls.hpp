// The desktop's media controls (media keys, the desktop's player widget).
// The platform exports the player (MPRIS 2 on Linux) and reads what it shows
// from a MediaControlsSource; the platform-free rules in src/media_controls/
// decide what each request does. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <span>

#include "media_controls/desktop_request.hpp"
#include "media_controls/media_state.hpp"

namespace kelo::platform {

// Properties the desktop is told about when they change.
enum class MediaProperty { PlaybackStatus, Metadata, CanGoNext, CanGoPrevious, CanPlay, CanPause, CanSeek };

// Implemented by the platform's exporter.
class MediaControlsPublisher {
 public:
  virtual ~MediaControlsPublisher() = default;
  // These properties now have new values (read them from the source).
  virtual void propertiesChanged(std::span<const MediaProperty> changed) = 0;
  // The position jumped to `positionUs` within the same track.
  virtual void seeked(std::int64_t positionUs) = 0;
};

// Implemented by the platform-free rules; the exporter reads and asks here.
class MediaControlsSource {
 public:
  virtual ~MediaControlsSource() = default;
  virtual const media_controls::MediaState& state() const = 0;
  // The position now, run on from the last report while playing.
  virtual std::int64_t positionUs() const = 0;
  // A request from the desktop. Quit may end the program: answer the
  // desktop before asking.
  virtual void request(const media_controls::DesktopRequest& request) = 0;
};

}  // namespace kelo::platform
