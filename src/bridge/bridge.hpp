// Dispatch of page calls to shell commands. Platform-free: the transport
// (src/platform/gtk/bridge_transport.cpp) hands each call in as text and
// sends the reply back to the waiting promise.
//
// Order for every call: the call token, then the permission of the calling
// window for built-in operations (the program's own commands are always
// callable), then the name (unknown → refused; a granted operation this
// shell does not provide → not available), then the argument checks, then
// the command with the window's label as `window`.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/arguments.hpp"
#include "bridge/event_hub.hpp"
#include "bridge/ui_permissions.hpp"

namespace kelo::bridge {

// A success carries the command's value; a failure carries the exact text
// the page's promise rejects with.
struct BridgeReply {
  bool ok = false;
  nlohmann::json value;
  std::string error;

  static BridgeReply success(nlohmann::json value = nullptr) { return {true, std::move(value), {}}; }
  static BridgeReply failure(std::string error) { return {false, nullptr, std::move(error)}; }
};

using ReplyFn = std::function<void(BridgeReply)>;

struct CommandCall {
  std::string window;  // label of the calling window, supplied by the bridge
  nlohmann::json args;  // checked against the command's ArgSpec list
};

// Synchronous handlers run on the main thread and reply before returning.
// Asynchronous handlers may reply later from any thread; the bridge moves
// the reply to the main thread with the poster it was given.
using CommandHandler = std::function<void(const CommandCall&, ReplyFn)>;
using MainThreadPoster = std::function<void(std::function<void()>)>;

class Bridge {
 public:
  // `callToken` is known only to the bootstrap in the top frame; calls
  // without it (from a frame of another origin) are refused.
  Bridge(std::string callToken, MainThreadPoster postToMainThread);

  void addCommand(std::string name, std::vector<ArgSpec> args, CommandHandler handler);
  void addAsyncCommand(std::string name, std::vector<ArgSpec> args, CommandHandler handler);
  // Provides a built-in operation of `UiPermissionSet` (throws
  // std::invalid_argument for any other name). Its calls pass the window's
  // permission first; a granted operation nobody provides answers that it
  // is not available.
  void addOperation(std::string_view name, std::vector<ArgSpec> args, CommandHandler handler);
  void addAsyncOperation(std::string_view name, std::vector<ArgSpec> args, CommandHandler handler);

  // `message` is the page's call as JSON text: {"cmd", "args", "token"}.
  // `reply` is called exactly once, on the main thread.
  void dispatch(std::string_view window, std::string_view message, ReplyFn reply);

  EventHub& events() { return events_; }
  const std::string& callToken() const { return callToken_; }

 private:
  struct Command {
    std::vector<ArgSpec> args;
    CommandHandler handler;
    bool async = false;
  };
  void addEventOperations();

  std::string callToken_;
  MainThreadPoster post_;
  std::map<std::string, Command, std::less<>> commands_;
  UiPermissionSet permissions_;
  EventHub events_;
};

}  // namespace kelo::bridge
