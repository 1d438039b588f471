/*
 * Fills the bridge with the operations the page can call on the shell. Fixed values and window
 * queries go through two small helpers, which wrap a value or a reading function into a handler
 * that replies before it returns. Window handlers look up the calling window anew on each call,
 * while the event handlers send through `events`. The handlers keep references to `windows` and
 * `events`, not copies.
 */
#include "app/shell_operations.hpp"

#include <utility>

#include "config/shell_config.hpp"

namespace kelo::app {
namespace {

using bridge::ArgType;
using bridge::BridgeReply;
using bridge::CommandCall;
using bridge::ReplyFn;
using platform::WindowFlag;
using platform::WindowQueries;

// Each row becomes one operation in the loop further down, so a new flag query needs only a new
// row.
constexpr std::pair<const char*, WindowFlag> FLAG_OPERATIONS[] = {
    {"window:is_always_on_top", WindowFlag::AlwaysOnTop}, {"window:is_closable", WindowFlag::Closable},
    {"window:is_decorated", WindowFlag::Decorated},       {"window:is_enabled", WindowFlag::Enabled},
    {"window:is_focused", WindowFlag::Focused},           {"window:is_fullscreen", WindowFlag::Fullscreen},
    {"window:is_maximizable", WindowFlag::Maximizable},   {"window:is_maximized", WindowFlag::Maximized},
    {"window:is_minimizable", WindowFlag::Minimizable},   {"window:is_minimized", WindowFlag::Minimized},
    {"window:is_resizable", WindowFlag::Resizable},       {"window:is_visible", WindowFlag::Visible},
};

nlohmann::json toJson(platform::PixelPoint point) { return {{"x", point.x}, {"y", point.y}}; }
nlohmann::json toJson(platform::PixelSize size) { return {{"width", size.width}, {"height", size.height}}; }

// The handler owns the value and replies with a copy, so it can be called again and again.
void addConstant(bridge::Bridge& bridge, std::string_view name, nlohmann::json value) {
  bridge.addOperation(name, {}, [value = std::move(value)](const CommandCall&, ReplyFn reply) {
    reply(BridgeReply::success(value));
  });
}

// An operation on the calling window; refused when it has gone.
template <typename Read>
void addWindowQuery(bridge::Bridge& bridge, platform::WindowQueryDirectory& windows, std::string_view name, Read read) {
  bridge.addOperation(name, {}, [&windows, read](const CommandCall& call, ReplyFn reply) {
    // Looked up at call time, not at registration, because the window may have gone in between.
    // `read` therefore gets a window that exists.
    WindowQueries* window = windows.queriesFor(call.window);
    if (!window) return reply(BridgeReply::failure("window " + call.window + " not found"));
    reply(BridgeReply::success(read(*window)));
  });
}

}  // namespace

void registerShellOperations(bridge::Bridge& bridge, platform::WindowQueryDirectory& windows,
                             platform::EventSender& events) {
  addConstant(bridge, "app:name", config::PRODUCT_NAME);
  addConstant(bridge, "app:version", config::VERSION);
  addConstant(bridge, "app:identifier", config::IDENTIFIER);

  // From the page: to every listener of that event in every window, or in
  // the named one (there is only `main`).
  const auto emitter = [&events](bool targeted) {
    // One body serves both operations; `targeted` is fixed when the handler is made.
    return [&events, targeted](const CommandCall& call, ReplyFn reply) {
      const auto event = call.args["event"].get<std::string>();
      if (!bridge::isValidEventName(event)) {
        // dump() quotes and escapes the rejected name, so that a quote or line break in it stays
        // visible in the message.
        return reply(BridgeReply::failure("invalid event name " + nlohmann::json(event).dump()));
      }
      // `target` is read only for event:emit_to, since event:emit does not declare it. Any target
      // but `main` sends nothing and still gets a success reply.
      if (!targeted || call.args["target"] == config::MAIN_WINDOW_LABEL) {
        // The payload is optional: when it is left out, listeners get null.
        events.emitToAll(event, call.args.value("payload", nlohmann::json(nullptr)));
      }
      reply(BridgeReply::success());
    };
  };
  bridge.addOperation("event:emit", {{"event", ArgType::String}}, emitter(false));
  bridge.addOperation("event:emit_to", {{"target", ArgType::String}, {"event", ArgType::String}}, emitter(true));

  // The answer does not depend on the window, but going through addWindowQuery still refuses a
  // caller whose window has gone.
  addWindowQuery(bridge, windows, "window:list", [](WindowQueries&) { return nlohmann::json::array({config::MAIN_WINDOW_LABEL}); });
  addWindowQuery(bridge, windows, "window:title", [](WindowQueries& w) { return nlohmann::json(w.title()); });
  addWindowQuery(bridge, windows, "window:scale_factor", [](WindowQueries& w) { return nlohmann::json(w.scaleFactor()); });
  addWindowQuery(bridge, windows, "window:inner_position", [](WindowQueries& w) { return toJson(w.innerPosition()); });
  addWindowQuery(bridge, windows, "window:outer_position", [](WindowQueries& w) { return toJson(w.outerPosition()); });
  addWindowQuery(bridge, windows, "window:inner_size", [](WindowQueries& w) { return toJson(w.innerSize()); });
  addWindowQuery(bridge, windows, "window:outer_size", [](WindowQueries& w) { return toJson(w.outerSize()); });
  for (const auto& [name, flag] : FLAG_OPERATIONS) {
    addWindowQuery(bridge, windows, name, [flag](WindowQueries& w) { return nlohmann::json(w.flag(flag)); });
  }
  // The one entry here that changes the window; it has no result to report, so it replies with
  // null.
  addWindowQuery(bridge, windows, "window:toggle_maximize", [](WindowQueries& w) {
    w.toggleMaximize();
    return nlohmann::json(nullptr);
  });

  addWindowQuery(bridge, windows, "webview:list", [](WindowQueries&) {
    // The nested braces make an array with one object in it, not a bare object: [{"label": "main",
    // "windowLabel": "main"}].
    return nlohmann::json::array({{{"label", config::MAIN_WINDOW_LABEL}, {"windowLabel", config::MAIN_WINDOW_LABEL}}});
  });
  addWindowQuery(bridge, windows, "webview:position", [](WindowQueries& w) { return toJson(w.webviewPosition()); });
  addWindowQuery(bridge, windows, "webview:size", [](WindowQueries& w) { return toJson(w.webviewSize()); });
}

}  // namespace kelo::app
