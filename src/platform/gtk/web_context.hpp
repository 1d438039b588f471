// The webview's process-wide context: where the page's stored state lives
// and, in a test build, WebDriver automation.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace kelo::platform::gtk {

// Web storage, IndexedDB and the HTTP cache under `dataDir`, so the library
// survives restarts.
WebKitWebContext* createWebContext(const std::string& dataDir);

// True when this process was started by a WebDriver (test build only); the
// web view must then be created as automation-controlled.
bool startedForAutomation();

// Test build: lets a WebDriver session drive `existingView`. Does nothing in
// a release build.
void allowAutomation(WebKitWebContext* context, std::function<WebKitWebView*()> existingView);

}  // namespace kelo::platform::gtk
