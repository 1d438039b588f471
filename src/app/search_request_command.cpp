/*
 * Carries a search call from the page to the relay and the relay's result back. The handler copies
 * the call's arguments into a request, adds the calling window and the fixed target origin, and
 * returns without waiting. The reply travels inside the relay's callback, which answers the page
 * later.
 */
#include "app/search_request_command.hpp"

namespace kelo::app {

void registerSearchRequest(bridge::Bridge& bridge, std::shared_ptr<relay::RelayClient> client,
                           std::string targetOrigin) {
  using bridge::ArgType;
  bridge.addAsyncCommand(
      "youtube_music_search_request",
      {{"browse", ArgType::Boolean},
       {"body", ArgType::String},
       {"clientName", ArgType::String},
       {"clientVersion", ArgType::String},
       {"userAgent", ArgType::String}},
      [client = std::move(client), targetOrigin = std::move(targetOrigin)](const bridge::CommandCall& call,
                                                                           bridge::ReplyFn reply) {
        relay::CatalogRequest request;
        // get() throws on a JSON value of another type, so names and types here must match the
        // list declared above.
        request.browse = call.args["browse"].get<bool>();
        request.body = call.args["body"].get<std::string>();
        request.clientName = call.args["clientName"].get<std::string>();
        request.clientVersion = call.args["clientVersion"].get<std::string>();
        request.userAgent = call.args["userAgent"].get<std::string>();
        relay::relayCatalogRequest(*client, call.window, request, targetOrigin,
                                   [reply = std::move(reply)](relay::RelayResult result) {
                                     // `text` serves both outcomes: the response on success, the
                                     // failure's description otherwise.
                                     reply(result.ok ? bridge::BridgeReply::success(std::move(result.text))
                                                     : bridge::BridgeReply::failure(std::move(result.text)));
                                   });
      });
}

}  // namespace kelo::app
