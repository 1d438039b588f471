// The running program as the platform-free rules see it. Main thread only.
#pragma once

#include <chrono>
#include <functional>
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

// Work for the main thread after a delay (a timer of the event loop).
class DelayedWork {
 public:
  virtual ~DelayedWork() = default;
  // `work` runs once on the main thread, `delay` from now, if the loop still
  // runs then.
  virtual void runAfter(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

}  // namespace kelo::platform
