// A RelayClient for tests against a loopback TLS server: certificates are
// checked as always, but against `caBundlePath` instead of the system store.
// The program never calls this.
#pragma once

#include <memory>
#include <string>

#include "relay/relay.hpp"

namespace kelo::relay {

std::shared_ptr<RelayClient> createRelayClientTrustingOnly(std::string caBundlePath);

}  // namespace kelo::relay
