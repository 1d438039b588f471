/*
 * Settles at start-up whether this process goes on as the running copy, ends after handing over,
 * or reports a failure.
 */
#include "app/single_instance.hpp"

#include "app/tray_menu.hpp"

namespace kelo::app {

std::variant<StartRole, std::string> claimOrHandOver(platform::SingleInstance& instance) {
  using Claim = platform::SingleInstance::Claim;
  constexpr int ATTEMPTS = 2;
  std::string failure;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    if (instance.claim() == Claim::First) return StartRole::RunningCopy;
    auto unanswered = instance.askRunningCopyToShow();
    // No value means that the running copy has answered; a value describes why it did not.
    if (!unanswered) return StartRole::HandedOver;
    // Overwritten by each attempt, so the message below gives the last failure.
    failure = std::move(*unanswered);
  }
  return "the running copy did not answer: " + failure;
}

void openMainWindowOnLaterStart(platform::SingleInstance& instance, platform::WindowDirectory& windows,
                                platform::EventSender& events) {
  instance.onLaterStart([&windows, &events] { openMainWindow(windows, events); });
}

}  // namespace kelo::app
