// The granted built-in operations this shell provides besides the event
// listeners (in the bridge) and the updater (updater_operations): the
// application's identity, sending events, and the read-only window and
// webview queries with toggling maximised. Every other granted operation
// answers that it is not available.
//
// Window operations act on the calling window.
#pragma once

#include "bridge/bridge.hpp"
#include "platform/app_control.hpp"
#include "platform/window_queries.hpp"

namespace kelo::app {

// `windows` and `events` outlive the bridge; main thread only.
void registerShellOperations(bridge::Bridge& bridge, platform::WindowQueryDirectory& windows,
                             platform::EventSender& events);

}  // namespace kelo::app
