/*
 * Lets the page check for an update and install one. The slow work runs in the background, while
 * progress events, the installer's start and the program's end are posted to the main thread. An
 * installation fetches the package, starts the installer, replies and then quits, and a failure on
 * the way replies with its description instead. The wiring and the flag for a running installation
 * are shared by the jobs through shared pointers.
 */
#include "app/updater_operations.hpp"

#include <atomic>
#include <filesystem>
#include <thread>

namespace kelo::app {
namespace {

nlohmann::json progressEvent(const char* kind, nlohmann::json data) {
  return {{"event", kind}, {"data", std::move(data)}};
}

}  // namespace

// Nothing can join a detached thread, so the job has to own or share whatever it uses.
void runOnNewThread(std::function<void()> job) { std::thread(std::move(job)).detach(); }

void registerUpdaterOperations(bridge::Bridge& bridge, UpdaterWiring wiring) {
  // Shared, because jobs on other threads may still need the wiring after the handler has
  // returned.
  auto shared = std::make_shared<UpdaterWiring>(std::move(wiring));

  bridge.addAsyncOperation(bridge::OP_UPDATER_CHECK, {{"timeoutMs", bridge::ArgType::Unsigned32}},
                           [shared](const bridge::CommandCall& call, bridge::ReplyFn reply) {
                             const long timeoutMs = call.args["timeoutMs"].get<long>();
                             shared->runInBackground([shared, timeoutMs, reply = std::move(reply)] {
                               auto outcome = shared->updater->check(timeoutMs);
                               if (!outcome.error.empty()) return reply(bridge::BridgeReply::failure(outcome.error));
                               // Finding no update is a success too, told apart by a null result.
                               reply(bridge::BridgeReply::success(
                                   outcome.offer ? updater::offerToJson(*outcome.offer) : nlohmann::json(nullptr)));
                             });
                           });

  // One installation at a time: a second call while one runs is refused.
  auto installing = std::make_shared<std::atomic<bool>>(false);
  bridge.addAsyncOperation(
      bridge::OP_UPDATER_DOWNLOAD_AND_INSTALL, {{"version", bridge::ArgType::String}},
      [shared, installing](const bridge::CommandCall& call, bridge::ReplyFn reply) {
        // exchange() sets the flag and returns its old value in one step, so of two calls at the
        // same moment only one sees false.
        if (installing->exchange(true)) return reply(bridge::BridgeReply::failure("an update is already being installed"));
        // Copied out here because the background job may run after `call` is gone.
        const auto version = call.args["version"].get<std::string>();
        shared->runInBackground([shared, installing, version, reply = std::move(reply)] {
          const auto emit = [shared](nlohmann::json payload) {
            shared->postToMainThread([shared, payload = std::move(payload)] {
              shared->events->emitToAll(UPDATE_PROGRESS_EVENT, payload);
            });
          };
          // The callbacks refer to the local `emit`, so they are valid only while this job runs.
          const updater::DownloadCallbacks callbacks{
              .onStarted =
                  [&emit](std::optional<std::uint64_t> length) {
                    auto data = nlohmann::json::object();
                    // Left out when the length is unknown, so the page has to cope without it.
                    if (length) data["contentLength"] = *length;
                    emit(progressEvent("Started", std::move(data)));
                  },
              .onChunk =
                  [&emit](std::size_t chunkLength) {
                    // The size of this chunk alone, not a running total: chunks of 4096 and 1000
                    // bytes report 4096, then 1000.
                    emit(progressEvent("Progress", {{"chunkLength", chunkLength}}));
                  },
              .onFinished = [&emit] { emit(progressEvent("Finished", nlohmann::json::object())); },
          };
          auto package = shared->updater->fetchVerifiedPackage(version, callbacks);
          if (!package.error.empty()) {
            // Cleared before the reply, so that a new try made on this answer is not refused.
            installing->store(false);
            return reply(bridge::BridgeReply::failure(package.error));
          }
          // Started from the main thread, after the progress events queued
          // before it.
          shared->postToMainThread([shared, installing, path = package.path, reply] {
            if (auto error = shared->launcher->start(shared->installerCommand, path)) {
              std::error_code ignored;
              // The error_code form does not throw, so a failed removal cannot hide the launcher's
              // own error.
              std::filesystem::remove(path, ignored);
              installing->store(false);
              return reply(bridge::BridgeReply::failure(*error));
            }
            // The flag stays set after a success, which refuses a second installation while the
            // program is ending.
            reply(bridge::BridgeReply::success());
            // The installer replaces the program: end now, after the answer.
            shared->postToMainThread([shared] {
              if (!shared->lifecycle->requestExit(0)) shared->lifecycle->exitNow(0);
            });
          });
        });
      });
}

}  // namespace kelo::app
