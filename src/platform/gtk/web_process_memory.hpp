// How the web processes' C allocator gives memory back.
#pragma once

namespace kelo::platform::gtk {

// The web process decodes pictures and runs each page worker on threads of
// its own. glibc's allocator gives such threads heaps ("arenas") of their
// own, and after the first large block is freed it raises the size from
// which blocks are mapped on their own to that block's size: from then on
// decoded pictures of a few MiB come from those heaps, and a freed one
// stays with the heap instead of going back to the system. An import of a
// thousand files with covers left the web process over 100 MiB larger for
// good. The web processes therefore run with at most two arenas, and with
// blocks from 128 KiB (glibc's own starting value, kept fixed) mapped on
// their own and unmapped when freed. A value already set in the environment
// is kept. Must run before any thread starts, since it changes the
// environment the web processes inherit; the shell's own allocator has read
// its settings already and stays as it is.
void keepWebProcessHeapsCompact();

}  // namespace kelo::platform::gtk
