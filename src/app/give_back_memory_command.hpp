// The page's word that it has finished a large piece of work (an import):
// the command give_back_memory {} lets the web engine return what that work
// left behind. Replies {"how": "engine" | "allocator" | "none"}.
#pragma once

#include "bridge/bridge.hpp"
#include "platform/engine_memory.hpp"

namespace kelo::app {

inline constexpr std::string_view GIVE_BACK_MEMORY_COMMAND = "give_back_memory";

void registerGiveBackMemory(bridge::Bridge& bridge, platform::EngineMemory& memory);

}  // namespace kelo::app
