// The tray menu: its items and what choosing one does.
#pragma once

#include <array>
#include <string_view>

#include "platform/app_control.hpp"
#include "platform/window.hpp"

namespace kelo::app {

struct TrayItem {
  std::string_view id;
  std::string_view text;
};

inline constexpr std::string_view TRAY_ITEM_OPEN = "open";
inline constexpr std::string_view TRAY_ITEM_QUIT = "quit";
inline constexpr std::string_view TRAY_TOOLTIP = "KELO DEVED";

// In menu order.
inline constexpr std::array<TrayItem, 2> TRAY_ITEMS{{
    {TRAY_ITEM_OPEN, "KELO DEVED öffnen"},
    {TRAY_ITEM_QUIT, "Beenden"},
}};

// Shows, un-minimises and focuses the window `main` (a failure of one step
// does not stop the next), then sends kelo-check-updates — also when the
// window was visible already. Nothing at all when there is no such window.
void openMainWindow(platform::WindowDirectory& windows, platform::EventSender& events);

// The menu handler: "open", "quit" (exit status 0), any other id nothing.
void handleTrayMenuItem(std::string_view itemId, platform::WindowDirectory& windows, platform::EventSender& events,
                        platform::AppLifecycle& lifecycle);

}  // namespace kelo::app
