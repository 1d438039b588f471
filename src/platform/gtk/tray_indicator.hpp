// The tray icon: an Ayatana AppIndicator, which exports a
// StatusNotifierItem and its menu (dbusmenu) over D-Bus.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/tray_menu.hpp"

namespace kelo::platform::gtk {

class TrayIndicator {
 public:
  using ItemHandler = std::function<void(std::string_view itemId)>;

  // `iconPath` may be empty: the entry is then created without an image.
  // The handler runs on the main thread with the chosen item's id.
  TrayIndicator(std::string_view appId, std::string_view tooltip, const std::string& iconPath,
                std::span<const app::TrayItem> items, ItemHandler handler);
  ~TrayIndicator();
  TrayIndicator(const TrayIndicator&) = delete;
  TrayIndicator& operator=(const TrayIndicator&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelo::platform::gtk
