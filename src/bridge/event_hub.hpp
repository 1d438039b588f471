// Which page listeners wait for which event, per window. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::bridge {

class EventHub {
 public:
  using ListenerId = std::uint32_t;

  ListenerId listen(std::string_view window, std::string_view event);
  // False when the id is not a listener of that window and event.
  bool unlisten(std::string_view window, std::string_view event, ListenerId id);
  std::vector<ListenerId> listenersOf(std::string_view window, std::string_view event) const;
  // A new page in the window starts without listeners.
  void forgetWindow(std::string_view window);

 private:
  ListenerId nextId_ = 1;
  // window → event → listener ids
  std::map<std::string, std::map<std::string, std::vector<ListenerId>, std::less<>>, std::less<>> listeners_;
};

// Event names: letters, digits, "-", "_", ":" and "/", not empty.
bool isValidEventName(std::string_view event);

// Page script that hands one event to the listed listeners.
std::string eventDispatchScript(std::string_view event, const std::vector<EventHub::ListenerId>& ids,
                                const nlohmann::json& payload);

}  // namespace kelo::bridge
