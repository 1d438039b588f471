// How the webview paints its pages on this machine.
#pragma once

namespace kelo::platform::gtk {

// Where OpenGL is emulated on the processor (no graphics device, or software
// rendering forced), the webview paints with its CPU rasteriser instead of
// through the emulated GPU: the same pixels, without the emulator's texture
// and glyph caches (tens of MiB in the web process). Compositing, and with
// it every CSS filter and animation, stays as it is. A choice already made
// in the environment is kept. Must run before any thread starts, since it
// changes the environment the web processes inherit.
void paintOnCpuWhereGraphicsAreEmulated();

}  // namespace kelo::platform::gtk
