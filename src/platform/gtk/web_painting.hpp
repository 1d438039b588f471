// How the webview paints its pages on this machine.
#pragma once

#include <webkit2/webkit2.h>

namespace kelo::platform::gtk {

// Where OpenGL is emulated on the processor (no graphics device, or software
// rendering forced), the webview paints with its CPU rasteriser instead of
// through the emulated GPU: the same pixels, without the emulator's texture
// and glyph caches (tens of MiB in the web process). A choice already made
// in the environment is kept. Must run before any thread starts, since it
// changes the environment the web processes inherit.
void paintOnCpuWhereGraphicsAreEmulated();

// Where OpenGL is emulated, the webview composites nothing: the page is
// painted on the processor into one picture that the window shows. Emulated
// compositing costs more than it saves there: its compositor compiles its
// shaders on the processor before the first frame (about 400 ms of a fresh
// start), its buffers take tens of MiB, and every frame is composited again
// at the window's size. A user who chose GPU painting in the environment
// keeps compositing, with only the changed rectangles of a frame redrawn (an
// engine feature still off by default in WebKitGTK 2.50). With a graphics
// device the engine's defaults stay.
void compositeForThisMachine(WebKitSettings* settings);

}  // namespace kelo::platform::gtk
