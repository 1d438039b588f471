/*
 * Registers the command whose handler turns away other windows, then passes the page's reply into
 * the engine-memory callback.
 */
#include "app/give_back_memory_command.hpp"

#include "config/shell_config.hpp"
#include "notify/import_notification.hpp"

namespace kelo::app {

// The handler keeps a reference to `memory`, which must outlive it.
void registerGiveBackMemory(bridge::Bridge& bridge, platform::EngineMemory& memory) {
  bridge.addCommand(std::string(GIVE_BACK_MEMORY_COMMAND), {},
                    [&memory](const bridge::CommandCall& call, bridge::ReplyFn reply) {
                      // The bridge checks window permissions only for built-in operations, so this
                      // command makes its own check.
                      if (call.window != config::MAIN_WINDOW_LABEL) {
                        reply(bridge::BridgeReply::failure(std::string(notify::ONLY_IN_MAIN_WINDOW)));
                        return;
                      }
                      memory.giveBackUnused([reply = std::move(reply)](std::string how) {
                        reply(bridge::BridgeReply::success({{"how", std::move(how)}}));
                      });
                    });
}

}  // namespace kelo::app
