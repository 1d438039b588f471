/*
 * Sends a page's web process the request to give back memory and turns its reply, or the lack of
 * one, into a word for the caller's callback; also locates the web extensions directory.
 */
#include "platform/gtk/engine_memory_release.hpp"

#include <filesystem>
#include <memory>

#include "platform/gtk/web_extension/memory_messages.hpp"

namespace kelo::platform::gtk {
namespace {

constexpr const char* NOT_GIVEN_BACK = "none";

void onReply(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the callback allocated in askPageToGiveBackMemory, so it is freed when this
  // function ends.
  std::unique_ptr<std::function<void(std::string)>> done(static_cast<std::function<void(std::string)>*>(data));
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
  std::string how = NOT_GIVEN_BACK;
  if (reply) {
    GVariant* parameters = webkit_user_message_get_parameters(reply);
    // The string belongs to the reply, so it is copied before the unref; a reply of another type
    // leaves "none".
    if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) how = g_variant_get_string(parameters, nullptr);
    g_object_unref(reply);
  }
  if (error) g_error_free(error);
  (*done)(std::move(how));
}

}  // namespace

std::string webExtensionsDirectory() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto beside = program.parent_path() / "web-extensions";
    // A missing directory yields false without throwing, and the compiled-in path is used.
    if (std::filesystem::is_directory(beside, error)) return beside.string();
  }
  return KELO_INSTALLED_WEB_EXTENSIONS_DIR;
}

void askPageToGiveBackMemory(WebKitWebView* view, std::function<void(std::string how)> done) {
  if (!view) {
    // Without a view, done runs before this function returns, not later from the main loop.
    done(NOT_GIVEN_BACK);
    return;
  }
  auto* message = webkit_user_message_new(GIVE_BACK_MEMORY_MESSAGE, nullptr);
  webkit_web_view_send_message_to_page(view, message, nullptr, onReply, new std::function<void(std::string)>(std::move(done)));
}

}  // namespace kelo::platform::gtk
