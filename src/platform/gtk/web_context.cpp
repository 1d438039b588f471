#include "platform/gtk/web_context.hpp"

#include <cstdlib>

#include "config/shell_config.hpp"
#include "platform/gtk/engine_memory_release.hpp"

namespace kelo::platform::gtk {

namespace {

// The engine has each web process measure its own memory every 30 s by
// reading and parsing /proc/self/smaps on the page's main thread: 50-65 ms
// with a library of 10,000 tracks on a 2-core machine, so once every 30 s a
// scrolling list or a playing video lost several frames at once, and the
// measurements were most of the page's processor time at rest. The
// measurement acts only when the process passes a third of its memory limit
// (1 GB with the default limit), far above what the page uses. The engine's
// watch of the system's memory (meminfo, the cgroup's limit), which tells
// the web processes to release at once when the system runs short, runs in
// this process and is left as it is, as are the limits.
constexpr double OWN_MEMORY_CHECK_SECONDS = 300;

WebKitMemoryPressureSettings* webProcessMemorySettings() {
  auto* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(settings, OWN_MEMORY_CHECK_SECONDS);
  return settings;
}

}  // namespace

WebKitWebContext* createWebContext(const std::string& dataDir) {
  const std::string cacheDir = dataDir + "/cache";
  auto* dataManager = webkit_website_data_manager_new("base-data-directory", dataDir.c_str(), "base-cache-directory",
                                                      cacheDir.c_str(), nullptr);
  auto* memorySettings = webProcessMemorySettings();
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", dataManager,
                                                  "memory-pressure-settings", memorySettings, nullptr));
  webkit_memory_pressure_settings_free(memorySettings);
  g_object_unref(dataManager);
  // Before the first web process starts, which loads it.
  webkit_web_context_set_web_extensions_directory(context, webExtensionsDirectory().c_str());
  return context;
}

#ifdef KELO_AUTOMATION

// Only the variable's presence counts; an empty value also gives true.
bool startedForAutomation() { return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr; }

namespace {

struct AutomationHooks {
  std::function<WebKitWebView*()> existingView;
};

WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) {
  // Asked at each request, so the view need not exist yet when allowAutomation runs.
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
