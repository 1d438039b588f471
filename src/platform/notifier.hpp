// The desktop-notification service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo::platform {

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Hands one notification to the service; the service's error text when it
  // cannot show it. Main thread.
  virtual std::optional<std::string> show(std::string_view title, std::string_view body) = 0;
};

}  // namespace kelo::platform
