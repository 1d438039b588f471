// GTK/WebKitGTK side of the rules in app/page_chrome.hpp: background colour
// of window and webview, the context menu, the reload keys and the page's
// dialogs answered with native ones.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kelo::platform::gtk {

// Call before the page starts loading. `window` holds `view`; both must
// outlive nothing here (the handlers are disconnected with them).
void attachPageChrome(GtkWindow* window, WebKitWebView* view);

}  // namespace kelo::platform::gtk
