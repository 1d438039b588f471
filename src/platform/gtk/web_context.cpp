#include "platform/gtk/web_context.hpp"

#include <cstdlib>

#include "config/shell_config.hpp"
#include "platform/gtk/engine_memory_release.hpp"

namespace kelo::platform::gtk {

WebKitWebContext* createWebContext(const std::string& dataDir) {
  const std::string cacheDir = dataDir + "/cache";
  auto* dataManager = webkit_website_data_manager_new("base-data-directory", dataDir.c_str(), "base-cache-directory",
                                                      cacheDir.c_str(), nullptr);
  auto* context = webkit_web_context_new_with_website_data_manager(dataManager);
  g_object_unref(dataManager);
  // Before the first web process starts, which loads it.
  webkit_web_context_set_web_extensions_directory(context, webExtensionsDirectory().c_str());
  return context;
}

#ifdef KELO_AUTOMATION

bool startedForAutomation() { return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr; }

namespace {

struct AutomationHooks {
  std::function<WebKitWebView*()> existingView;
};

WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationHooks*>(data)->existingView();
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "kelo-deved");
  webkit_application_info_set_version(info, 0, 3, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), data);
}

}  // namespace

void allowAutomation(WebKitWebContext* context, std::function<WebKitWebView*()> existingView) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Lives as long as the context, which is the whole run.
  auto* hooks = new AutomationHooks{std::move(existingView)};
  g_signal_connect(context, "automation-started", G_CALLBACK(onAutomationStarted), hooks);
}

#else

bool startedForAutomation() { return false; }
void allowAutomation(WebKitWebContext*, std::function<WebKitWebView*()>) {}

#endif

}  // namespace kelo::platform::gtk
