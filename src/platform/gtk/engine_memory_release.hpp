// The shell's side of the web process extension that gives memory back
// (web_extension/give_back_memory.cpp).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace kelo::platform::gtk {

// Where the web processes load their extension from: `web-extensions` next
// to the program where it is there (a build tree), else the installed one.
std::string webExtensionsDirectory();

// Sends the page's web process the word to give memory back; `done` gets
// the extension's answer, or "none" when nothing answered it.
void askPageToGiveBackMemory(WebKitWebView* view, std::function<void(std::string how)> done);

}  // namespace kelo::platform::gtk
