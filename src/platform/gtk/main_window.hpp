// The window `main`: a GTK window holding the webview with the UI page.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "bridge/bridge.hpp"
#include "config/shell_config.hpp"
#include "platform/window.hpp"
#include "platform/window_queries.hpp"

namespace kelo::platform::gtk {

struct MainWindowSetup {
  config::WindowConfig window;
  WebKitWebContext* context;
  bridge::Bridge* bridge;
  std::string pageUrl;     // http://localhost:<port>/
  std::string pageOrigin;  // http://localhost:<port>
  // True once our page server listens at the page's port (started now if
  // it was not). False while another program holds the port: the window
  // then shows `portHeldPage` instead, whose link to `pageUrl` asks again.
  std::function<bool()> servePage;
  std::string portHeldPage;
  GdkPixbuf* icon;         // may be null
  std::function<bool()> onCloseRequested;  // true: keep the window (close cancelled)
  std::function<void()> onDestroyed;
};

class GtkMainWindow final : public AppWindow, public WindowQueries {
 public:
  // Builds the window and starts loading the page. Main thread.
  explicit GtkMainWindow(MainWindowSetup setup);
  ~GtkMainWindow() override;
  GtkMainWindow(const GtkMainWindow&) = delete;
  GtkMainWindow& operator=(const GtkMainWindow&) = delete;

  std::string_view label() const override { return setup_.window.label; }
  bool show() override;
  bool unminimize() override;
  bool focus() override;
  bool hide() override;

  std::string title() const override;
  double scaleFactor() const override;
  PixelPoint innerPosition() const override;
  PixelPoint outerPosition() const override;
  PixelSize innerSize() const override;
  PixelSize outerSize() const override;
  bool flag(WindowFlag flag) const override;
  PixelPoint webviewPosition() const override;
  PixelSize webviewSize() const override;
  void toggleMaximize() override;

  WebKitWebView* webView() const { return webView_; }
  bool alive() const { return window_ != nullptr; }

 private:
  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  bool isOwnPage(const char* uri) const;
  // A navigation to the library's page while the message shows.
  bool isRetryRequest(WebKitNavigationPolicyDecision* decision) const;
  // The library's page when our server holds its port, else the message.
  void openPage();

  MainWindowSetup setup_;
  bool showingPortHeld_ = false;
  guint retrySource_ = 0;
  GtkWidget* window_ = nullptr;
  WebKitWebView* webView_ = nullptr;
};

}  // namespace kelo::platform::gtk
