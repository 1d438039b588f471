#include "bridge/bridge.hpp"

#include <memory>

namespace kelo::bridge {

Bridge::Bridge(std::string callToken, MainThreadPoster postToMainThread)
    : callToken_(std::move(callToken)), post_(std::move(postToMainThread)) {}

void Bridge::addCommand(std::string name, std::vector<ArgSpec> args, CommandHandler handler) {
  commands_[std::move(name)] = Command{std::move(args), std::move(handler), false};
}

void Bridge::addAsyncCommand(std::string name, std::vector<ArgSpec> args, CommandHandler handler) {
  commands_[std::move(name)] = Command{std::move(args), std::move(handler), true};
}

void Bridge::dispatch(std::string_view window, std::string_view message, ReplyFn reply) {
  const auto call = nlohmann::json::parse(message, nullptr, false);
  if (call.is_discarded() || !call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    reply(BridgeReply::failure("malformed call"));
    return;
  }
  if (!call.contains("token") || call["token"] != callToken_) {
    reply(BridgeReply::failure("call refused: it did not come from the application page"));
    return;
  }
  const std::string name = call["cmd"].get<std::string>();
  const nlohmann::json args = call.contains("args") ? call["args"] : nlohmann::json::object();
  if (!args.is_object()) {
    reply(BridgeReply::failure("command " + name + " expects its arguments as an object"));
    return;
  }

  if (UiPermissionSet::isBuiltIn(name)) {
    if (!permissions_.allows(window, name)) {
      reply(BridgeReply::failure(name + " not allowed in window " + std::string(window)));
      return;
    }
    runBuiltIn(window, name, args, reply);
    return;
  }

  const auto found = commands_.find(name);
  if (found == commands_.end()) {
    reply(BridgeReply::failure("command " + name + " not found"));
    return;
  }
  const Command& command = found->second;
  if (auto error = checkArguments(name, command.args, args)) {
    reply(BridgeReply::failure(std::move(*error)));
    return;
  }
  CommandCall commandCall{std::string(window), args};
  if (!command.async) {
    command.handler(commandCall, std::move(reply));
    return;
  }
  // The answer may come from a worker thread; the page is answered on the
  // main thread only.
  auto shared = std::make_shared<ReplyFn>(std::move(reply));
  command.handler(commandCall, [post = post_, shared](BridgeReply result) {
    post([shared, result = std::move(result)]() mutable { (*shared)(std::move(result)); });
  });
}

void Bridge::runBuiltIn(std::string_view window, const std::string& name, const nlohmann::json& args,
                        const ReplyFn& reply) {
  static constexpr ArgSpec LISTEN_ARGS[] = {{"event", ArgType::String}};
  static constexpr ArgSpec UNLISTEN_ARGS[] = {{"event", ArgType::String}, {"id", ArgType::Unsigned32}};
  const bool listening = name == OP_EVENT_LISTEN;
  if (auto error = listening ? checkArguments(name, LISTEN_ARGS, args) : checkArguments(name, UNLISTEN_ARGS, args)) {
    reply(BridgeReply::failure(std::move(*error)));
    return;
  }
  const auto event = args["event"].get<std::string>();
  if (!isValidEventName(event)) {
    reply(BridgeReply::failure("invalid event name " + nlohmann::json(event).dump()));
    return;
  }
  if (listening) {
    reply(BridgeReply::success(events_.listen(window, event)));
    return;
  }
  // Unlistening twice is harmless, as on the web.
  events_.unlisten(window, event, static_cast<EventHub::ListenerId>(args["id"].get<double>()));
  reply(BridgeReply::success());
}

}  // namespace kelo::bridge
