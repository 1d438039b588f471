// Close-to-tray: closing the window `main` hides it and the program keeps
// running in the tray.
#pragma once

#include "platform/window.hpp"

namespace kelo::app {

enum class WindowEventKind { CloseRequested, Other };

enum class CloseOutcome { LeaveAlone, CancelClose };

// Runs for every window event. Hides `main` on a close request and cancels
// the close only when hiding worked; if hiding fails the close goes ahead.
CloseOutcome hideOnClose(WindowEventKind event, platform::AppWindow& window);

}  // namespace kelo::app
