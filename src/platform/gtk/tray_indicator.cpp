#include "platform/gtk/tray_indicator.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <iostream>
#include <vector>

namespace kelo::platform::gtk {
namespace {

// The well-known name of the desktop's tray host (StatusNotifierWatcher).
constexpr const char* TRAY_HOST_NAME = "org.kde.StatusNotifierWatcher";
// How long a new indicator may take to be taken up by a host on the bus
// before it is offered again; registering takes milliseconds, a loaded
// machine a second or two.
constexpr guint REGISTRATION_WAIT_MS = 4'000;
constexpr int REGISTRATION_RETRIES = 3;

}  // namespace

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

  std::string id;
  std::string title;
  std::string iconName;
  std::string iconFolder;

  // Now and then an indicator never registers with a tray host that is
  // there (its host proxy is asked for before it holds a bus connection)
  // and would stay unseen for the whole run. While a host is on the bus and
  // the indicator has not said it is connected, it is made anew after a
  // while, a few times at most.
  guint hostWatch = 0;
  guint retryTimer = 0;
  bool hostPresent = false;
  bool connected = false;
  int retriesLeft = REGISTRATION_RETRIES;

  static void onActivate(GtkMenuItem*, gpointer data) {
    auto* route = static_cast<ItemRoute*>(data);
    route->impl->handler(route->id);
  }

  void createIndicator() {
    connected = false;
    indicator = iconFolder.empty()
                    ? app_indicator_new(id.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS)
                    : app_indicator_new_with_path(id.c_str(), iconName.c_str(),
                                                  APP_INDICATOR_CATEGORY_APPLICATION_STATUS, iconFolder.c_str());
    g_signal_connect(indicator, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED, G_CALLBACK(onConnectionChanged), this);
    // AppIndicator has no separate tooltip; tray hosts show the title as one.
    app_indicator_set_title(indicator, title.c_str());
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  }

  void destroyIndicator() {
    if (!indicator) return;
    g_signal_handlers_disconnect_by_data(indicator, this);
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_PASSIVE);
    g_clear_object(&indicator);
  }

  void cancelRetry() {
    if (retryTimer != 0) g_source_remove(retryTimer);
    retryTimer = 0;
  }

  void scheduleRetry() {
    if (retryTimer != 0 || connected || !hostPresent || retriesLeft <= 0) return;
    retryTimer = g_timeout_add(REGISTRATION_WAIT_MS, onRetryDue, this);
  }

  static void onConnectionChanged(AppIndicator*, gboolean nowConnected, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    impl->connected = nowConnected;
    if (nowConnected) impl->cancelRetry();
    else impl->scheduleRetry();
  }

  static gboolean onRetryDue(gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    impl->retryTimer = 0;
    if (impl->connected || !impl->hostPresent) return G_SOURCE_REMOVE;
    impl->retriesLeft--;
    std::cerr << "KELO DEVED: the tray host has not taken up the tray icon; offering it again" << std::endl;
    impl->destroyIndicator();
    impl->createIndicator();
    impl->scheduleRetry();
    return G_SOURCE_REMOVE;
  }

  static void onHostAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    impl->hostPresent = true;
    impl->scheduleRetry();
  }

  static void onHostVanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    impl->hostPresent = false;
    impl->cancelRetry();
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
  // immediate in nearly every start; the retry above covers the rest.
  impl_->sessionBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  impl_->id = std::string(appId);
  impl_->title = std::string(tooltip);
  impl_->iconName = std::move(iconName);
  impl_->iconFolder = std::move(iconFolder);
  impl_->createIndicator();
  if (impl_->sessionBus) {
    impl_->hostWatch = g_bus_watch_name_on_connection(impl_->sessionBus, TRAY_HOST_NAME, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                      Impl::onHostAppeared, Impl::onHostVanished, impl_.get(), nullptr);
  }
}

TrayIndicator::~TrayIndicator() {
  if (impl_->hostWatch != 0) g_bus_unwatch_name(impl_->hostWatch);
  impl_->cancelRetry();
  impl_->destroyIndicator();
  if (impl_->menu) g_object_unref(impl_->menu);
  if (impl_->sessionBus) g_object_unref(impl_->sessionBus);
}

}  // namespace kelo::platform::gtk
