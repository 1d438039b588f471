// Names of the events the shell sends to the page.
#pragma once

namespace kelo::app {

// The window was brought back from the tray: time to look for an update.
inline constexpr const char* CHECK_UPDATES_EVENT = "kelo-check-updates";

}  // namespace kelo::app
