/*
 * Prepares what ties a page to this run: a fresh random token, and the embedded script with that
 * token put in place of its placeholder.
 */
#include "bridge/bootstrap_script.hpp"

#include <cstdint>
#include <random>
#include <stdexcept>

namespace kelo::generated {
extern const std::string_view BRIDGE_BOOTSTRAP_JS;
}

namespace kelo::bridge {

std::string bootstrapScript(std::string_view callToken) {
  static constexpr std::string_view PLACEHOLDER = "__KELO_CALL_TOKEN__";
  std::string script(generated::BRIDGE_BOOTSTRAP_JS);
  const auto at = script.find(PLACEHOLDER);
  if (at == std::string::npos || script.find(PLACEHOLDER, at + 1) != std::string::npos) {
    throw std::logic_error("the bridge bootstrap must hold the token placeholder exactly once");
  }
  // The token goes in without escaping, which suits the plain hexadecimal digits newCallToken
  // makes.
  script.replace(at, PLACEHOLDER.size(), callToken);
  return script;
}

std::string newCallToken() {
  std::random_device source;  // reads the kernel's random source on Linux
  static constexpr char HEX[] = "0123456789abcdef";
  std::string token;
  for (int word = 0; word < 4; ++word) {
    // Each 32-bit word gives eight digits, lowest four bits first: 0x1f becomes "f1000000".
    const std::uint32_t bits = source();
    for (int shift = 0; shift < 32; shift += 4) token += HEX[(bits >> shift) & 0xf];
  }
  return token;
}

}  // namespace kelo::bridge
