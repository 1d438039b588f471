// What the page may read about a window and its webview, and the one change
// it may make (toggling maximised). Main thread only. Positions and sizes
// are physical pixels, as the page's own screen coordinates are.
#pragma once

#include <string>
#include <string_view>

namespace kelo::platform {

struct PixelPoint {
  int x = 0;
  int y = 0;
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

enum class WindowFlag {
  AlwaysOnTop,
  Closable,
  Decorated,
  Enabled,
  Focused,
  Fullscreen,
  Maximizable,
  Maximized,
  Minimizable,
  Minimized,
  Resizable,
  Visible,
};

class WindowQueries {
 public:
  virtual ~WindowQueries() = default;
  virtual std::string title() const = 0;
  virtual double scaleFactor() const = 0;
  // The inner area is the part the page fills; the outer one includes the
  // system frame.
  virtual PixelPoint innerPosition() const = 0;
  virtual PixelPoint outerPosition() const = 0;
  virtual PixelSize innerSize() const = 0;
  virtual PixelSize outerSize() const = 0;
  virtual bool flag(WindowFlag flag) const = 0;
  // The webview's place inside the window, and its size.
  virtual PixelPoint webviewPosition() const = 0;
  virtual PixelSize webviewSize() const = 0;
  virtual void toggleMaximize() = 0;
};

class WindowQueryDirectory {
 public:
  virtual ~WindowQueryDirectory() = default;
  // Null when no window with that label exists (any more).
  virtual WindowQueries* queriesFor(std::string_view label) = 0;
};

}  // namespace kelo::platform
