// The web engine's memory as the platform-free rules see it. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace kelo::platform {

class EngineMemory {
 public:
  virtual ~EngineMemory() = default;
  // Asks the page's web process to give back what its engine holds and no
  // longer needs (caches, compiled code, collected garbage, free pages).
  // `done` gets how it was given back: "engine", "allocator" (only the
  // heap trimmed), or "none" when no page or no extension could be asked.
  virtual void giveBackUnused(std::function<void(std::string how)> done) = 0;
};

}  // namespace kelo::platform
