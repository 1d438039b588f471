/*
 * Connects the page's calls to bridge::Bridge and runs scripts in the page for events.
 * attachBridge injects the bootstrap and wires the message signal; onCall then takes the call's
 * text to dispatch and turns the answer, now or later, into a reply.
 */
#include "platform/gtk/bridge_transport.hpp"

#include "bridge/bootstrap_script.hpp"

namespace kelo::platform::gtk {
namespace {

// The signal detail and the registered handler must both use this name, or calls never reach
// onCall.
constexpr const char* HANDLER_NAME = "kelo";

struct Route {
  bridge::Bridge* bridge;
  std::string windowLabel;
};

gboolean onCall(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* route = static_cast<Route*>(data);
  std::string message;
  // A value that is not a string is still dispatched, as an empty message.
  if (jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    message = text;
    g_free(text);
  }
  // This reference and the one on the context are dropped by the callback, so it must run exactly
  // once.
  webkit_script_message_reply_ref(reply);
  // Replies are built in the context the call arrived in, kept alive until
  // an asynchronous command answers.
  auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  route->bridge->dispatch(route->windowLabel, message, [reply, context](bridge::BridgeReply answer) {
    if (answer.ok) {
      // The value travels as JSON text and is parsed by the bootstrap, so
      // no JavaScript context is needed here.
      const std::string json = answer.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      // The page gets JSON text: the value abc arrives as "abc", quotes included.
      JSCValue* result = jsc_value_new_string(context, json.c_str());
      webkit_script_message_reply_return_value(reply, result);
      g_object_unref(result);
    } else {
      webkit_script_message_reply_return_error_message(reply, answer.error.c_str());
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
  return TRUE;
}

}  // namespace

void attachBridge(WebKitUserContentManager* manager, bridge::Bridge& bridge, std::string windowLabel) {
  const std::string source = bridge::bootstrapScript(bridge.callToken());
  auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);

  // The signal connection owns the route; its destroy function deletes it.
  auto* route = new Route{&bridge, std::move(windowLabel)};
  g_signal_connect_data(
      manager, (std::string("script-message-with-reply-received::") + HANDLER_NAME).c_str(), G_CALLBACK(onCall),
      route, [](gpointer data, GClosure*) { delete static_cast<Route*>(data); }, static_cast<GConnectFlags>(0));
  // Registered after connecting, so no message arrives unheard.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, HANDLER_NAME, nullptr);
}

void runEventScript(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace kelo::platform::gtk
