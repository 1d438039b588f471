/*
 * Takes a page call from JSON text to its handler through a chain of checks, each of which answers
 * with a failure and ends the call. Commands and built-in operations share one map; the built-in
 * names differ by the permission check in dispatch and the name check at registration. Synchronous
 * handlers get the reply function itself, asynchronous ones a wrapper that posts the answer to the
 * main thread. The event operations are registered by the constructor and work on the bridge's own
 * EventHub.
 */
#include "bridge/bridge.hpp"

#include <memory>
#include <stdexcept>

namespace kelo::bridge {

Bridge::Bridge(std::string callToken, MainThreadPoster postToMainThread)
    : callToken_(std::move(callToken)), post_(std::move(postToMainThread)) {
  // These handlers capture this, so the bridge must stay at its address as long as calls can reach
  // them.
  addEventOperations();
}

void Bridge::addCommand(std::string name, std::vector<ArgSpec> args, CommandHandler handler) {
  // Registering a name again replaces the earlier command, including its argument list.
  commands_[std::move(name)] = Command{std::move(args), std::move(handler), false};
}

void Bridge::addAsyncCommand(std::string name, std::vector<ArgSpec> args, CommandHandler handler) {
  commands_[std::move(name)] = Command{std::move(args), std::move(handler), true};
}

void Bridge::dispatch(std::string_view window, std::string_view message, ReplyFn reply) {
  const auto call = nlohmann::json::parse(message, nullptr, false);
  // The order matters: call is const, and indexing a const object with an absent key is undefined,
  // so contains has to come first.
  if (call.is_discarded() || !call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    reply(BridgeReply::failure("malformed call"));
    return;
  }
  // This compares JSON values, so a token that is a number or null is unequal to the string and
  // refused.
  if (!call.contains("token") || call["token"] != callToken_) {
    reply(BridgeReply::failure("call refused: it did not come from the application page"));
    return;
  }
  const std::string name = call["cmd"].get<std::string>();
  // Absent arguments become an empty object, while an explicit null is kept and refused by the
  // next check.
  const nlohmann::json args = call.contains("args") ? call["args"] : nlohmann::json::object();
  if (!args.is_object()) {
    reply(BridgeReply::failure("command " + name + " expects its arguments as an object"));
    return;
  }

  const bool builtIn = UiPermissionSet::isBuiltIn(name);
  // Checked before the lookup, so a window without the permission gets the same refusal whether or
  // not the operation is provided.
  if (builtIn && !permissions_.allows(window, name)) {
    reply(BridgeReply::failure(name + " not allowed in window " + std::string(window)));
    return;
  }
  const auto found = commands_.find(name);
  if (found == commands_.end()) {
    reply(BridgeReply::failure(builtIn ? name + " is not available in this shell" : "command " + name + " not found"));
    return;
  }
  const Command& command = found->second;
  if (auto error = checkArguments(name, command.args, args)) {
    reply(BridgeReply::failure(std::move(*error)));
    return;
  }
  // This lives only until dispatch returns. An asynchronous handler that answers later must copy
  // what it needs from it.
  CommandCall commandCall{std::string(window), args};
  if (!command.async) {
    command.handler(commandCall, std::move(reply));
    return;
  }
  // The answer may come from a worker thread; the page is answered on the
  // main thread only.
  auto shared = std::make_shared<ReplyFn>(std::move(reply));
  // The poster is copied and the reply function shared, so a late answer uses nothing of the
  // bridge itself.
  command.handler(commandCall, [post = post_, shared](BridgeReply result) {
    // The lambda is mutable because otherwise the captured result would be const and copied rather
    // than moved.
    post([shared, result = std::move(result)]() mutable { (*shared)(std::move(result)); });
  });
}

void Bridge::addOperation(std::string_view name, std::vector<ArgSpec> args, CommandHandler handler) {
  // A name unknown to the permission set would skip the permission check in dispatch, so it is
  // stopped at registration.
  if (!UiPermissionSet::isBuiltIn(name)) throw std::invalid_argument(std::string(name) + " is no built-in operation");
  addCommand(std::string(name), std::move(args), std::move(handler));
}

void Bridge::addAsyncOperation(std::string_view name, std::vector<ArgSpec> args, CommandHandler handler) {
  if (!UiPermissionSet::isBuiltIn(name)) throw std::invalid_argument(std::string(name) + " is no built-in operation");
  addAsyncCommand(std::string(name), std::move(args), std::move(handler));
}

void Bridge::addEventOperations() {
  addOperation(OP_EVENT_LISTEN, {{"event", ArgType::String}}, [this](const CommandCall& call, ReplyFn reply) {
    const auto event = call.args["event"].get<std::string>();
    if (!isValidEventName(event)) return reply(BridgeReply::failure("invalid event name " + nlohmann::json(event).dump()));
    reply(BridgeReply::success(events_.listen(call.window, event)));
  });
  addOperation(OP_EVENT_UNLISTEN, {{"event", ArgType::String}, {"id", ArgType::Unsigned32}},
               [this](const CommandCall& call, ReplyFn reply) {
                 const auto event = call.args["event"].get<std::string>();
                 if (!isValidEventName(event)) {
                   return reply(BridgeReply::failure("invalid event name " + nlohmann::json(event).dump()));
                 }
                 // Unlistening twice is harmless, as on the web.
                 events_.unlisten(call.window, event, static_cast<EventHub::ListenerId>(call.args["id"].get<double>()));
                 reply(BridgeReply::success());
               });
}

}  // namespace kelo::bridge
