/*
 * Puts two glibc malloc settings into the environment; setenv's zero overwrite argument leaves
 * existing values alone.
 */
#include "platform/gtk/web_process_memory.hpp"

#include <cstdlib>

namespace kelo::platform::gtk {

void keepWebProcessHeapsCompact() {
  constexpr int KEEP_SET_VALUE = 0;
  setenv("MALLOC_ARENA_MAX", "2", KEEP_SET_VALUE);
  setenv("MALLOC_MMAP_THRESHOLD_", "131072", KEEP_SET_VALUE);
}

}  // namespace kelo::platform::gtk
