#include "platform/gtk/tray_indicator.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <vector>

namespace kelo::platform::gtk {

struct TrayIndicator::Impl {
  struct ItemRoute {
    Impl* impl;
    std::string id;
  };
  GDBusConnection* sessionBus = nullptr;
  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;
  ItemHandler handler;
  std::vector<std::unique_ptr<ItemRoute>> routes;

  static void onActivate(GtkMenuItem*, gpointer data) {
    auto* route = static_cast<ItemRoute*>(data);
    route->impl->handler(route->id);
  }
};

TrayIndicator::TrayIndicator(std::string_view appId, std::string_view tooltip, const std::string& iconPath,
                             std::span<const app::TrayItem> items, ItemHandler handler)
    : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->menu = gtk_menu_new();
  g_object_ref_sink(impl_->menu);
  for (const auto& item : items) {
    auto* menuItem = gtk_menu_item_new_with_label(std::string(item.text).c_str());
    impl_->routes.push_back(std::make_unique<Impl::ItemRoute>(Impl::ItemRoute{impl_.get(), std::string(item.id)}));
    g_signal_connect(menuItem, "activate", G_CALLBACK(Impl::onActivate), impl_->routes.back().get());
    gtk_menu_shell_append(GTK_MENU_SHELL(impl_->menu), menuItem);
  }
  gtk_widget_show_all(impl_->menu);

  // The indicator names its icon; the icon's folder is its theme path.
  std::string iconName;
  std::string iconFolder;
  if (!iconPath.empty()) {
    const std::filesystem::path path(iconPath);
    iconName = path.stem().string();
    iconFolder = path.parent_path().string();
  }
  // The indicator fetches the session bus asynchronously and, separately,
  // watches for the tray host. When the host is seen before the bus
  // connection has been handed over, the indicator asks for the host's proxy
  // on no connection and never registers. Connecting first makes the hand-over
  // immediate, so the host is always seen after it.
  impl_->sessionBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  const std::string id(appId);
  impl_->indicator = iconFolder.empty()
                         ? app_indicator_new(id.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS)
                         : app_indicator_new_with_path(id.c_str(), iconName.c_str(),
                                                       APP_INDICATOR_CATEGORY_APPLICATION_STATUS, iconFolder.c_str());
  // AppIndicator has no separate tooltip; tray hosts show the title as one.
  app_indicator_set_title(impl_->indicator, std::string(tooltip).c_str());
  app_indicator_set_menu(impl_->indicator, GTK_MENU(impl_->menu));
  app_indicator_set_status(impl_->indicator, APP_INDICATOR_STATUS_ACTIVE);
}

TrayIndicator::~TrayIndicator() {
  if (impl_->indicator) {
    app_indicator_set_status(impl_->indicator, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(impl_->indicator);
  }
  if (impl_->menu) g_object_unref(impl_->menu);
  if (impl_->sessionBus) g_object_unref(impl_->sessionBus);
}

}  // namespace kelo::platform::gtk
