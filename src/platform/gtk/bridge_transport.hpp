// Carries bridge calls between the page and bridge::Bridge: the bootstrap
// script at document start (top frame only), a script message handler
// with reply for calls, and page scripts for events.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "bridge/bridge.hpp"

namespace kelo::platform::gtk {

// Installs the bootstrap and the handler "kelo" on `manager`. Calls arrive
// with `windowLabel` as their calling window. `bridge` must outlive the
// manager.
void attachBridge(WebKitUserContentManager* manager, bridge::Bridge& bridge, std::string windowLabel);

// Runs a page script for an event; the result is not awaited.
void runEventScript(WebKitWebView* view, const std::string& script);

}  // namespace kelo::platform::gtk
