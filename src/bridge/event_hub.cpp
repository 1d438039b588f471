/*
 * Hands out listener ids and files them by window and event, in the order they were registered.
 * Delivery takes two steps: listenersOf gives the ids, and eventDispatchScript builds the script
 * text that passes them to the page with the payload.
 */
#include "bridge/event_hub.hpp"

#include <algorithm>

namespace kelo::bridge {

EventHub::ListenerId EventHub::listen(std::string_view window, std::string_view event) {
  // One counter serves all windows and events, so an id alone does not tell where it belongs.
  const ListenerId id = nextId_++;
  auto& byEvent = listeners_[std::string(window)];
  auto found = byEvent.find(event);
  if (found == byEvent.end()) found = byEvent.emplace(std::string(event), std::vector<ListenerId>{}).first;
  found->second.push_back(id);
  return id;
}

bool EventHub::unlisten(std::string_view window, std::string_view event, ListenerId id) {
  const auto byWindow = listeners_.find(window);
  if (byWindow == listeners_.end()) return false;
  const auto byEvent = byWindow->second.find(event);
  if (byEvent == byWindow->second.end()) return false;
  auto& ids = byEvent->second;
  const auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return false;
  // The event's entry stays even when its list becomes empty; listenersOf then returns an empty
  // list, as for an unknown event.
  ids.erase(it);
  return true;
}

std::vector<EventHub::ListenerId> EventHub::listenersOf(std::string_view window, std::string_view event) const {
  const auto byWindow = listeners_.find(window);
  if (byWindow == listeners_.end()) return {};
  const auto byEvent = byWindow->second.find(event);
  if (byEvent == byWindow->second.end()) return {};
  // The caller gets a copy, which later listen and unlisten calls do not change.
  return byEvent->second;
}

void EventHub::forgetWindow(std::string_view window) {
  // The id counter is not reset, so a new page does not start again at the old page's ids.
  if (const auto found = listeners_.find(window); found != listeners_.end()) listeners_.erase(found);
}

bool isValidEventName(std::string_view event) {
  // Needed because all_of is true for an empty range.
  if (event.empty()) return false;
  return std::all_of(event.begin(), event.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '/';
  });
}

// Event "a", ids 1 and 2 and a null payload give the call arguments "a",[1,2],null. The leading
// test makes the script do nothing in a page that lacks the receiving function.
std::string eventDispatchScript(std::string_view event, const std::vector<EventHub::ListenerId>& ids,
                                const nlohmann::json& payload) {
  // JSON text is a valid script expression, so every part goes in as JSON.
  return "window.__KELO_EVENT__ && window.__KELO_EVENT__(" + nlohmann::json(event).dump() + "," +
         nlohmann::json(ids).dump() + "," + payload.dump() + ");";
}

}  // namespace kelo::bridge
