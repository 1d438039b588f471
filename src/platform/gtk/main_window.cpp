#include "platform/gtk/main_window.hpp"

#include <cstring>

#include "platform/gtk/bridge_transport.hpp"
#include "platform/gtk/page_chrome.hpp"
#include "platform/gtk/web_context.hpp"

namespace kelo::platform::gtk {
namespace {

WebKitWebView* createWebView(WebKitWebContext* context, WebKitUserContentManager* manager) {
  // Autoplay allowed: a track started from the tray or a key sounds without
  // a click in the page first.
  auto* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, "website-policies", policies, "is-controlled-by-automation",
                                            startedForAutomation() ? TRUE : FALSE, nullptr));
  g_object_unref(policies);
  auto* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
#ifdef KELO_AUTOMATION
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  return view;
}

}  // namespace

GtkMainWindow::GtkMainWindow(MainWindowSetup setup) : setup_(std::move(setup)) {
  const auto& config = setup_.window;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config.title);
  gtk_window_set_default_size(window, config.widthPx, config.heightPx);
  GdkGeometry minimum{};
  minimum.min_width = config.minWidthPx;
  minimum.min_height = config.minHeightPx;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_decorated(window, config.decorated);
  gtk_window_set_resizable(window, config.resizable);
  if (setup_.icon) gtk_window_set_icon(window, setup_.icon);

  auto* manager = webkit_user_content_manager_new();
  attachBridge(manager, *setup_.bridge, config.label);
  webView_ = createWebView(setup_.context, manager);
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

  webkit_web_view_load_uri(webView_, setup_.pageUrl.c_str());
  gtk_widget_show_all(window_);
  gtk_window_present(window);
}

GtkMainWindow::~GtkMainWindow() {
  if (window_) {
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
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(GTK_WIDGET(webView_));
  return true;
}

bool GtkMainWindow::hide() {
  if (!window_) return false;
  gtk_widget_hide(window_);
  return true;
}

bool GtkMainWindow::isOwnPage(const char* uri) const {
  if (!uri) return false;
  const auto& origin = setup_.pageOrigin;
  return std::strncmp(uri, origin.c_str(), origin.size()) == 0 && (uri[origin.size()] == '/' || uri[origin.size()] == '\0');
}

gboolean GtkMainWindow::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  return window->setup_.onCloseRequested && window->setup_.onCloseRequested() ? TRUE : FALSE;
}

void GtkMainWindow::onDestroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  window->window_ = nullptr;
  window->webView_ = nullptr;
  if (window->setup_.onDestroyed) window->setup_.onDestroyed();
}

void GtkMainWindow::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  if (event == WEBKIT_LOAD_COMMITTED) {
    // A new document has none of the old one's listeners.
    window->setup_.bridge->events().forgetWindow(window->label());
  }
}

gboolean GtkMainWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self) {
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
    if (webkit_response_policy_decision_is_main_frame_main_resource(response) &&
        !static_cast<GtkMainWindow*>(self)->isOwnPage(
            webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response)))) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace kelo::platform::gtk
