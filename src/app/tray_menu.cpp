#include "app/tray_menu.hpp"

#include "app/events.hpp"
#include "config/shell_config.hpp"

namespace kelo::app {

void openMainWindow(platform::WindowDirectory& windows, platform::EventSender& events) {
  auto* window = windows.find(config::MAIN_WINDOW_LABEL);
  if (!window) return;
  // Failures are ignored on purpose: a window that cannot be focused is
  // still better shown than not.
  (void)window->show();
  (void)window->unminimize();
  (void)window->focus();
  events.emitToAll(CHECK_UPDATES_EVENT, nullptr);
}

void handleTrayMenuItem(std::string_view itemId, platform::WindowDirectory& windows, platform::EventSender& events,
                        platform::AppLifecycle& lifecycle) {
  if (itemId == TRAY_ITEM_OPEN) {
    openMainWindow(windows, events);
  } else if (itemId == TRAY_ITEM_QUIT) {
    if (!lifecycle.requestExit(0)) lifecycle.exitNow(0);
  }
}

}  // namespace kelo::app
