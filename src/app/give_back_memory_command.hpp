// The page's word that work has left memory behind in the web engine (an
// import, or a long run of track starts): the command give_back_memory {}
// lets the engine return it. Replies {"how": "engine" | "allocator" | "none"}.
#pragma once

#include "bridge/bridge.hpp"
#include "platform/engine_memory.hpp"

namespace kelo::app {

inline constexpr std::string_view GIVE_BACK_MEMORY_COMMAND = "give_back_memory";

void registerGiveBackMemory(bridge::Bridge& bridge, platform::EngineMemory& memory);

}  // namespace kelo::app
