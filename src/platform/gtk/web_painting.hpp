// How the webview paints its pages on this machine.
#pragma once

#include <webkit2/webkit2.h>

namespace kelo::platform::gtk {

// Where OpenGL is emulated on the processor (no graphics device, or software
// rendering forced), the webview paints with its CPU rasteriser instead of
// through the emulated GPU: the same pixels, without the emulator's texture
// and glyph caches (tens of MiB in the web process). Compositing, and with
// it every CSS filter and animation, stays as it is. A choice already made
// in the environment is kept. Must run before any thread starts, since it
// changes the environment the web processes inherit.
void paintOnCpuWhereGraphicsAreEmulated();

// Where OpenGL is emulated, each frame of the webview is composited on the
// processor at the window's full size, however little changed: a time text
// ticking once a second costs several percent of a core. There the
// compositor is told to redraw only the changed rectangles (an engine
// feature still off by default in WebKitGTK 2.50). With a graphics device
// full frames are cheap, and the engine's default is kept.
void compositeChangesOnlyWhereGraphicsAreEmulated(WebKitSettings* settings);

}  // namespace kelo::platform::gtk
