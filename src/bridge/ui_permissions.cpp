#include "bridge/ui_permissions.hpp"

#include "config/shell_config.hpp"

namespace kelo::bridge {

// Only the event operations exist so far; the updater's check and
// download-and-install join this set when the updater lands.
UiPermissionSet::UiPermissionSet()
    : grantedToMain_{std::string(OP_EVENT_LISTEN), std::string(OP_EVENT_UNLISTEN)} {}

bool UiPermissionSet::allows(std::string_view window, std::string_view operation) const {
  return window == config::MAIN_WINDOW_LABEL && grantedToMain_.contains(operation);
}

bool UiPermissionSet::isBuiltIn(std::string_view operation) {
  return operation == OP_EVENT_LISTEN || operation == OP_EVENT_UNLISTEN;
}

}  // namespace kelo::bridge
