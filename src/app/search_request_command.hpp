// Wires the catalogue relay into the bridge as youtube_music_search_request.
#pragma once

#include <memory>
#include <string>

#include "bridge/bridge.hpp"
#include "relay/relay.hpp"

namespace kelo::app {

// Asynchronous: the relay answers on its own thread and the bridge moves the
// answer to the main thread. `targetOrigin` is where requests go.
void registerSearchRequest(bridge::Bridge& bridge, std::shared_ptr<relay::RelayClient> client,
                           std::string targetOrigin);

}  // namespace kelo::app
