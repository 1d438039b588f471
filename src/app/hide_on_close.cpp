/*
 * Turns a close request for `main` into a hide; other events, other windows and a failed hide
 * change nothing.
 */
#include "app/hide_on_close.hpp"

#include "config/shell_config.hpp"

namespace kelo::app {

CloseOutcome hideOnClose(WindowEventKind event, platform::AppWindow& window) {
  if (event != WindowEventKind::CloseRequested || window.label() != config::MAIN_WINDOW_LABEL) {
    return CloseOutcome::LeaveAlone;
  }
  return window.hide() ? CloseOutcome::CancelClose : CloseOutcome::LeaveAlone;
}

}  // namespace kelo::app
