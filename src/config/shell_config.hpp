// Settings compiled into the program; nothing here changes at run time and
// the program reads no configuration file.
#pragma once

#include <cstdint>

namespace kelo::config {

inline constexpr const char* PRODUCT_NAME = "KELO DEVED";
inline constexpr const char* VERSION = "0.3.0-beta.20";
// Names the per-user data folder of the webview, where the library lives.
inline constexpr const char* IDENTIFIER = "de.kelodeved.music";

inline constexpr const char* MAIN_WINDOW_LABEL = "main";

struct WindowConfig {
  const char* label;
  const char* title;
  int widthPx;
  int heightPx;
  int minWidthPx;
  int minHeightPx;
  bool decorated;
  bool resizable;
  bool nativeFileDrop;
};

inline constexpr WindowConfig MAIN_WINDOW{
    .label = MAIN_WINDOW_LABEL,
    .title = PRODUCT_NAME,
    .widthPx = 1320,
    .heightPx = 850,
    .minWidthPx = 850,
    .minHeightPx = 540,
    .decorated = true,
    .resizable = true,
    // Off, so dropped files reach the page as ordinary drag-and-drop events.
    .nativeFileDrop = false,
};

// Web storage belongs to the origin, port included, so the page is served
// at this one port on every run: a library stored by one run is the library
// of the next. The port is never changed for a free one; when another
// program holds it, the window says so instead of opening an empty library.
inline constexpr std::uint16_t PAGE_SERVER_PORT = 47831;

}  // namespace kelo::config
