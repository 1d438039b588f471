/*
 * Holds the webview in a GTK window and decides what its top frame may show. The constructor wires
 * bridge, view and signals, then openPage() loads the page or, while the port is held, a message
 * in its place. showingPortHeld_ carries that choice to onDecidePolicy(), which turns the
 * message's link into another openPage() and refuses top-frame answers from elsewhere. When GTK
 * destroys the window, onDestroy() clears both widget pointers, and later calls return plain
 * defaults such as false or a zero size.
 */
#include "platform/gtk/main_window.hpp"

#include <cstring>

#include "config/test_page_settings.hpp"
#include "platform/gtk/bridge_transport.hpp"
#include "platform/gtk/page_chrome.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/gtk/web_painting.hpp"

namespace kelo::platform::gtk {
namespace {

// openPage() builds the message's address with this prefix and isOwnPage() recognises it by the
// same one; if they differed, the message itself would be refused.
constexpr const char* PORT_HELD_ADDRESS_PREFIX = "data:text/html;charset=utf-8,";

WebKitWebView* createWebView(WebKitWebContext* context, WebKitUserContentManager* manager) {
  // Autoplay allowed: a track started from the tray or a key sounds without
  // a click in the page first.
  auto* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // Context, content manager, policies and the automation flag can only be given at construction,
  // hence g_object_new with properties. The new view's reference is floating; the container it is
  // added to takes it over.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, "website-policies", policies, "is-controlled-by-automation",
                                            startedForAutomation() ? TRUE : FALSE, nullptr));
  g_object_unref(policies);
  auto* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  compositeForThisMachine(settings);
#ifdef KELO_AUTOMATION
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  return view;
}

}  // namespace

// The order matters: the content manager is filled before the view exists, and the signals are
// connected before openPage(), so the first load already has the bridge and passes through the
// policy check.
GtkMainWindow::GtkMainWindow(MainWindowSetup setup) : setup_(std::move(setup)) {
  const auto& config = setup_.window;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config.title);
  gtk_window_set_default_size(window, config.widthPx, config.heightPx);
  GdkGeometry minimum{};
  minimum.min_width = config.minWidthPx;
  minimum.min_height = config.minHeightPx;
  // Only the minimum size is flagged as set, so GTK ignores the other fields of the struct.
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_decorated(window, config.decorated);
  gtk_window_set_resizable(window, config.resizable);
  if (setup_.icon) gtk_window_set_icon(window, setup_.icon);

  auto* manager = webkit_user_content_manager_new();
  attachBridge(manager, *setup_.bridge, config.label);
  if (const auto settings = config::testPageSettingsScript()) {
    // Runs before the page's own scripts and in the top frame only, so embedded frames do not get
    // it. With no address lists given, it applies to whatever the top frame loads, the port-held
    // message included.
    auto* script = webkit_user_script_new(settings->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }
  webView_ = createWebView(setup_.context, manager);
  // The view holds its own reference to the manager from here on.
  g_object_unref(manager);
  // No drag-and-drop handling is installed on the window: files dropped
  // onto the page reach it as DOM drag-and-drop events, and the navigation
  // a dropped file would cause otherwise is refused below.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(webView_));
  attachPageChrome(window, webView_);

  g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteEvent), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  g_signal_connect(webView_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(webView_, "decide-policy", G_CALLBACK(onDecidePolicy), this);

  openPage();
  gtk_widget_show_all(window_);
  gtk_window_present(window);
}

GtkMainWindow::~GtkMainWindow() {
  // The queued retry holds a bare pointer to this object and would otherwise run after it is gone.
  if (retrySource_ != 0) g_source_remove(retrySource_);
  if (window_) {
    // Disconnected before the destroy below, so that taking the window down from here does not
    // reach onDestroy() and report a closed window to the shell. After a destroy by GTK, window_
    // is null and this block is skipped.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(webView_, this);
    gtk_widget_destroy(window_);
  }
}

bool GtkMainWindow::show() {
  if (!window_) return false;
  gtk_widget_show(window_);
  return true;
}

bool GtkMainWindow::unminimize() {
  if (!window_) return false;
  gtk_window_deiconify(GTK_WINDOW(window_));
  return true;
}

bool GtkMainWindow::focus() {
  if (!window_) return false;
  // Presenting also shows a hidden window and raises it; the focus then goes to the webview so
  // that keys reach the page.
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(GTK_WIDGET(webView_));
  return true;
}

bool GtkMainWindow::hide() {
  if (!window_) return false;
  // Hiding keeps the widgets: the page stays loaded and alive() stays true, unlike after a
  // destroy.
  gtk_widget_hide(window_);
  return true;
}

// The page's queries. A hidden window has no GDK window; it then reports
// zero positions and its last known size.
std::string GtkMainWindow::title() const {
  const char* text = window_ ? gtk_window_get_title(GTK_WINDOW(window_)) : nullptr;
  return text ? text : "";
}

double GtkMainWindow::scaleFactor() const { return window_ ? gtk_widget_get_scale_factor(window_) : 1; }

PixelPoint GtkMainWindow::innerPosition() const {
  GdkWindow* gdk = window_ ? gtk_widget_get_window(window_) : nullptr;
  if (!gdk) return {};
  int x = 0, y = 0;
  gdk_window_get_origin(gdk, &x, &y);
  const int scale = gtk_widget_get_scale_factor(window_);
  // GTK counts in logical pixels, the result in device pixels: an origin of (100, 50) at scale 2
  // gives {200, 100}.
  return {x * scale, y * scale};
}

PixelPoint GtkMainWindow::outerPosition() const {
  GdkWindow* gdk = window_ ? gtk_widget_get_window(window_) : nullptr;
  if (!gdk) return {};
  GdkRectangle frame{};
  // The frame includes the title bar and borders a window manager draws, so this point can lie
  // above and to the left of innerPosition().
  gdk_window_get_frame_extents(gdk, &frame);
  const int scale = gtk_widget_get_scale_factor(window_);
  return {frame.x * scale, frame.y * scale};
}

PixelSize GtkMainWindow::innerSize() const {
  if (!window_) return {};
  int width = 0, height = 0;
  // Needs no GDK window, so it also answers while the window is hidden. 1200 x 800 at scale 2
  // gives {2400, 1600}.
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const int scale = gtk_widget_get_scale_factor(window_);
  return {width * scale, height * scale};
}

PixelSize GtkMainWindow::outerSize() const {
  GdkWindow* gdk = window_ ? gtk_widget_get_window(window_) : nullptr;
  // Without a GDK window the frame is unknown, and the inner size stands in for it.
  if (!gdk) return innerSize();
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  const int scale = gtk_widget_get_scale_factor(window_);
  return {frame.width * scale, frame.height * scale};
}

bool GtkMainWindow::flag(WindowFlag flag) const {
  if (!window_) return false;
  auto* window = GTK_WINDOW(window_);
  GdkWindow* gdk = gtk_widget_get_window(window_);
  // With no GDK window the state is empty, so the flags taken from it read false, while those
  // asked of the GTK widget still get a real answer.
  const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
  switch (flag) {
    case WindowFlag::AlwaysOnTop: return (state & GDK_WINDOW_STATE_ABOVE) != 0;
    case WindowFlag::Closable: return gtk_window_get_deletable(window);
    case WindowFlag::Decorated: return gtk_window_get_decorated(window);
    case WindowFlag::Enabled: return gtk_widget_get_sensitive(window_);
    case WindowFlag::Focused: return gtk_window_is_active(window);
    case WindowFlag::Fullscreen: return (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    // GTK 3 has no separate maximisable property; a window that cannot be resized cannot be
    // maximised either.
    case WindowFlag::Maximizable: return gtk_window_get_resizable(window);
    case WindowFlag::Maximized: return gtk_window_is_maximized(window);
    // GTK 3 has no property that forbids minimising, so the answer is fixed.
    case WindowFlag::Minimizable: return true;
    case WindowFlag::Minimized: return (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    case WindowFlag::Resizable: return gtk_window_get_resizable(window);
    case WindowFlag::Visible: return gtk_widget_get_visible(window_);
  }
  return false;
}

PixelPoint GtkMainWindow::webviewPosition() const {
  if (!window_) return {};
  int x = 0, y = 0;
  // Maps the view's top-left corner into the window's coordinates; anything GTK draws around the
  // view inside the window shows up as an offset.
  gtk_widget_translate_coordinates(GTK_WIDGET(webView_), window_, 0, 0, &x, &y);
  const int scale = gtk_widget_get_scale_factor(window_);
  return {x * scale, y * scale};
}

PixelSize GtkMainWindow::webviewSize() const {
  if (!window_) return {};
  const int scale = gtk_widget_get_scale_factor(window_);
  return {gtk_widget_get_allocated_width(GTK_WIDGET(webView_)) * scale,
          gtk_widget_get_allocated_height(GTK_WIDGET(webView_)) * scale};
}

void GtkMainWindow::toggleMaximize() {
  if (!window_) return;
  auto* window = GTK_WINDOW(window_);
  // Both branches only ask the window manager; the Maximized flag changes once it has acted.
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

void GtkMainWindow::openPage() {
  // A retry queued before the window was destroyed can still arrive here, with no view left to
  // load into.
  if (!webView_) return;
  // Set before the load starts, since the policy handler judges the coming response by it.
  // servePage() may start the server as part of answering.
  showingPortHeld_ = !setup_.servePage();
  if (showingPortHeld_) {
    // A data address: the message belongs to no origin and reaches no
    // stored data. (Loaded as substitute data for about:blank, it was first
    // painted only after some input reached the window.)
    gchar* escaped = g_uri_escape_string(setup_.portHeldPage.c_str(), nullptr, FALSE);
    // Escaping leaves only unreserved characters, so `<b>` becomes `%3Cb%3E`, and a `#` in the
    // message cannot start a fragment and cut the document short.
    const std::string address = std::string(PORT_HELD_ADDRESS_PREFIX) + escaped;
    g_free(escaped);
    webkit_web_view_load_uri(webView_, address.c_str());
  } else {
    webkit_web_view_load_uri(webView_, setup_.pageUrl.c_str());
  }
}

bool GtkMainWindow::isRetryRequest(WebKitNavigationPolicyDecision* decision) const {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri && setup_.pageUrl == uri;
}

bool GtkMainWindow::isOwnPage(const char* uri) const {
  if (!uri) return false;
  // While another program holds the port, whatever answers there is not
  // ours; only the message itself may show.
  if (showingPortHeld_) return std::strncmp(uri, PORT_HELD_ADDRESS_PREFIX, std::strlen(PORT_HELD_ADDRESS_PREFIX)) == 0;
  const auto& origin = setup_.pageOrigin;
  return std::strncmp(uri, origin.c_str(), origin.size()) == 0 && (uri[origin.size()] == '/' || uri[origin.size()] == '\0');
}

gboolean GtkMainWindow::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  // TRUE stops GTK's default handling and keeps the window; FALSE lets GTK destroy it, which leads
  // to onDestroy().
  return window->setup_.onCloseRequested && window->setup_.onCloseRequested() ? TRUE : FALSE;
}

void GtkMainWindow::onDestroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  // Both pointers are cleared before the callback, so code it reaches sees alive() as false, and
  // the destructor does not destroy the window again.
  window->window_ = nullptr;
  window->webView_ = nullptr;
  if (window->setup_.onDestroyed) window->setup_.onDestroyed();
}

void GtkMainWindow::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  // Waits for the commit because until then the old document is still in place; a navigation that
  // is refused never commits and so keeps its listeners.
  if (event == WEBKIT_LOAD_COMMITTED) {
    // A new document has none of the old one's listeners.
    window->setup_.bridge->events().forgetWindow(window->label());
  }
}

gboolean GtkMainWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  // Applies only while the message shows; otherwise a navigation to the same address is an
  // ordinary load of the page.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && window->showingPortHeld_ &&
      window->isRetryRequest(WEBKIT_NAVIGATION_POLICY_DECISION(decision))) {
    // The message's one link, "Erneut versuchen": the port is tried again
    // and the page (or the message) loaded afresh, outside this signal.
    webkit_policy_decision_ignore(decision);
    // Several clicks before the loop gets to the retry lead to one openPage().
    if (window->retrySource_ == 0) {
      window->retrySource_ = g_idle_add(
          [](gpointer data) -> gboolean {
            auto* retrying = static_cast<GtkMainWindow*>(data);
            // The source ends with this call. Its id is cleared so that a later click can queue a
            // new retry and the destructor does not remove a source that no longer exists.
            retrying->retrySource_ = 0;
            retrying->openPage();
            return G_SOURCE_REMOVE;
          },
          window);
    }
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // The program has exactly one window.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // Navigation decisions cannot tell the top frame from the embedded
    // player's frames; responses can. The top frame shows only what our own
    // server answered: a link, a script or a dropped file that would lead it
    // elsewhere is dropped before anything commits.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Embedded frames and subresources fall through to WebKit's default. After a successful retry
    // showingPortHeld_ is already false, so the page's own answer passes here.
    if (webkit_response_policy_decision_is_main_frame_main_resource(response) &&
        !window->isOwnPage(
            webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response)))) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  // FALSE leaves the decision to WebKit's default handling; the branches above return TRUE because
  // they have already settled it.
  return FALSE;
}

}  // namespace kelo::platform::gtk
