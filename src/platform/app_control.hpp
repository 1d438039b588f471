// The running program as the platform-free rules see it. Main thread only.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace kelo::platform {

class EventSender {
 public:
  virtual ~EventSender() = default;
  // Delivered to every listener of every page asynchronously; the sender
  // does not wait.
  virtual void emitToAll(std::string_view event, const nlohmann::json& payload) = 0;
};

class AppLifecycle {
 public:
  virtual ~AppLifecycle() = default;
  // Asks the event loop to end; the program then exits with `status`.
  // False when the request cannot be delivered (no loop running).
  virtual bool requestExit(int status) = 0;
  // Cleans up and ends the process at once.
  [[noreturn]] virtual void exitNow(int status) = 0;
};

}  // namespace kelo::platform
