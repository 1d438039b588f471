// The words the shell and its web process extension exchange about memory.
#pragma once

namespace kelo::platform::gtk {

// Asks the page's web process to give back what its engine holds and no
// longer needs. The reply carries a string: how it was given back.
inline constexpr const char* GIVE_BACK_MEMORY_MESSAGE = "kelo-give-back-memory";

// Replies: the engine released its caches, collected and returned its free
// pages, then glibc's heap was trimmed ...
inline constexpr const char* GIVEN_BACK_BY_ENGINE = "engine";
// ... or, on an engine without that entry point, only the heap was trimmed.
inline constexpr const char* GIVEN_BACK_BY_ALLOCATOR = "allocator";

}  // namespace kelo::platform::gtk
