/*
 * Shows a notification with the number of imported files when the main window asks for it through
 * the bridge. The command handler converts the count and passes notifyImport's result on as the
 * reply.
 */
#include "notify/import_notification.hpp"

#include "config/shell_config.hpp"

namespace kelo::notify {

std::string importNotificationBody(std::uint32_t count) {
  return std::to_string(count) + " Musikdatei(en) offline verfügbar";
}

// Another window gets the refusal text before the notifier is touched; otherwise the result of
// show() is returned unchanged.
std::optional<std::string> notifyImport(std::string_view window, std::uint32_t count, platform::Notifier& notifier) {
  if (window != config::MAIN_WINDOW_LABEL) return std::string(ONLY_IN_MAIN_WINDOW);
  return notifier.show(IMPORT_NOTIFICATION_TITLE, importNotificationBody(count));
}

// The handler keeps a reference to `notifier`, which must live as long as the command can be
// called.
void registerNotifyImport(bridge::Bridge& bridge, platform::Notifier& notifier) {
  bridge.addCommand("notify_import", {{"count", bridge::ArgType::Unsigned32}},
                    [&notifier](const bridge::CommandCall& call, bridge::ReplyFn reply) {
                      // The bridge has checked the range; a whole-valued float
                      // such as 3.0 converts exactly.
                      const auto count = static_cast<std::uint32_t>(call.args["count"].get<double>());
                      if (auto failure = notifyImport(call.window, count, notifier)) {
                        reply(bridge::BridgeReply::failure(std::move(*failure)));
                      } else {
                        reply(bridge::BridgeReply::success());
                      }
                    });
}

}  // namespace kelo::notify
