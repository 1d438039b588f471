// Which processes belong to this program: the shell and everything it
// started (the webview's processes), read from /proc.
#pragma once

#include <cstdint>
#include <optional>

namespace kelo::platform::gtk {

// The parent of `pid`, or nothing when the process is gone or unreadable.
std::optional<std::int64_t> parentProcessOf(std::int64_t pid);

// Whether `pid` is this process or one of its descendants.
bool isProgramProcess(std::int64_t pid);

}  // namespace kelo::platform::gtk
