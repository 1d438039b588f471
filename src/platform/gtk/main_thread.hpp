// Moves work onto the GLib main loop's thread.
#pragma once

#include <functional>

namespace kelo::platform::gtk {

// Thread-safe; `work` runs once on the main thread at the loop's next turn.
void postToMainThread(std::function<void()> work);

}  // namespace kelo::platform::gtk
