/*
 * Shows each notification through libnotify and returns its error text, or nothing on success;
 * install must have succeeded first.
 */
#include "platform/gtk/libnotify_notifier.hpp"

#include <libnotify/notify.h>

namespace kelo::platform::gtk {

bool LibnotifyNotifier::install(const char* appName) { return notify_init(appName); }

std::optional<std::string> LibnotifyNotifier::show(std::string_view title, std::string_view body) {
  // libnotify expects terminated strings, which a string_view does not promise, hence the copies.
  const std::string titleText(title);
  const std::string bodyText(body);
  NotifyNotification* notification = notify_notification_new(titleText.c_str(), bodyText.c_str(), nullptr);
  GError* error = nullptr;
  const bool shown = notify_notification_show(notification, &error);
  g_object_unref(notification);
  if (shown) return std::nullopt;
  std::string message = error ? error->message : "notification could not be shown";
  g_clear_error(&error);
  return message;
}

}  // namespace kelo::platform::gtk
