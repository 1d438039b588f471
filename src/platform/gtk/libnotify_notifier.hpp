// Desktop notifications through libnotify (org.freedesktop.Notifications).
#pragma once

#include "platform/notifier.hpp"

namespace kelo::platform::gtk {

class LibnotifyNotifier final : public Notifier {
 public:
  // notify_init for the application name; false when that fails.
  static bool install(const char* appName);
  std::optional<std::string> show(std::string_view title, std::string_view body) override;
};

}  // namespace kelo::platform::gtk
