// Loaded by the webview into the page's web process. On the shell's word it
// has the engine do what it does under critical memory pressure: drop its
// caches and compiled code, collect the script heap, return free pages of
// its allocator and trim glibc's heap. After an import the engine keeps
// tens of MiB it no longer uses (collections only follow allocation, and a
// page at rest allocates nothing), which it hands back only when the
// system runs short.
//
// The engine's memory pressure handler is not public interface; its entry
// points are looked up at run time, and an engine without them gets only
// the heap trimmed.
#include <dlfcn.h>
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

#include "platform/gtk/web_extension/memory_messages.hpp"

namespace {

using namespace kelo::platform::gtk;

using HandlerSingleton = void* (*)();
using HandlerMethod = void (*)(void*);

// WTF::MemoryPressureHandler::singleton(), beginSimulatedMemoryPressure()
// and endSimulatedMemoryPressure(), as JavaScriptCore exports them.
constexpr const char* SINGLETON = "_ZN3WTF21MemoryPressureHandler9singletonEv";
constexpr const char* BEGIN_PRESSURE = "_ZN3WTF21MemoryPressureHandler28beginSimulatedMemoryPressureEv";
constexpr const char* END_PRESSURE = "_ZN3WTF21MemoryPressureHandler26endSimulatedMemoryPressureEv";

template <typename Function>
Function engineFunction(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The beginning releases at once and in full; the end lets the engine cache
// again as before.
bool giveBackThroughEngine() {
  const auto singleton = engineFunction<HandlerSingleton>(SINGLETON);
  const auto begin = engineFunction<HandlerMethod>(BEGIN_PRESSURE);
  const auto end = engineFunction<HandlerMethod>(END_PRESSURE);
  if (!singleton || !begin || !end) return false;
  void* handler = singleton();
  begin(handler);
  end(handler);
  return true;
}

gboolean onPageMessage(WebKitWebPage*, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), GIVE_BACK_MEMORY_MESSAGE) != 0) return FALSE;
  const char* how = GIVEN_BACK_BY_ENGINE;
  if (!giveBackThroughEngine()) {
    malloc_trim(0);
    how = GIVEN_BACK_BY_ALLOCATOR;
  }
  webkit_user_message_send_reply(message, webkit_user_message_new(GIVE_BACK_MEMORY_MESSAGE, g_variant_new_string(how)));
  return TRUE;
}

void onPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(onPageMessage), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated), nullptr);
}
