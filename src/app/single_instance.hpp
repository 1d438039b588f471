// Starting the program while it runs already brings the running copy's
// window back, as the tray's "KELO DEVED öffnen" does, and the new process
// ends: two copies would show two windows and two tray icons over one
// stored library, and only one of them could serve the page's origin.
#pragma once

#include <string>
#include <variant>

#include "platform/app_control.hpp"
#include "platform/single_instance.hpp"
#include "platform/window.hpp"

namespace kelo::app {

enum class StartRole {
  // Go on with the start-up: this is the session's running copy.
  RunningCopy,
  // The running copy shows its window; end this process with status 0.
  HandedOver,
};

// Claims the session's copy or hands over to the running one. A running
// copy that does not answer may have been ending just then: the claim is
// tried once more before giving up with the failure's description.
std::variant<StartRole, std::string> claimOrHandOver(platform::SingleInstance& instance);

// The running copy: each later start runs openMainWindow (window shown,
// un-minimised, focused; kelo-check-updates sent).
void openMainWindowOnLaterStart(platform::SingleInstance& instance, platform::WindowDirectory& windows,
                                platform::EventSender& events);

}  // namespace kelo::app
