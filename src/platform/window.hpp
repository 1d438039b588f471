// What the platform-free rules (tray menu, close-to-tray) need of a window.
// Every member is called on the main thread only.
#pragma once

#include <string_view>

namespace kelo::platform {

class AppWindow {
 public:
  virtual ~AppWindow() = default;
  virtual std::string_view label() const = 0;
  // Each returns false when the platform reports a failure.
  virtual bool show() = 0;
  virtual bool unminimize() = 0;
  virtual bool focus() = 0;
  virtual bool hide() = 0;
};

class WindowDirectory {
 public:
  virtual ~WindowDirectory() = default;
  // Null when no window with that label exists (any more).
  virtual AppWindow* find(std::string_view label) = 0;
};

}  // namespace kelo::platform
