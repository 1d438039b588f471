/*
 * Keeps a picture of the sound server from its listener calls and steers the program's streams
 * from it. Both a choice by the page and a change of outputs end the same way: each known stream
 * is compared with target() and moved if it plays elsewhere, then the new listing is sent to the
 * page. Streams are left where the server put them until routing_ is set, and it is not cleared
 * afterwards.
 */
#include "audio_output/audio_output_router.hpp"

#include <algorithm>

#include "config/shell_config.hpp"
#include "notify/import_notification.hpp"

namespace kelo::audio_output {

namespace {
// Deeper than any real chain from the shell to its web processes.
constexpr int MAX_PROCESS_DEPTH = 64;
}  // namespace

bool descendsFrom(std::int64_t pid, std::int64_t rootPid,
                  const std::function<std::optional<std::int64_t>(std::int64_t)>& parentOf) {
  // The depth limit ends loops of several processes; a process that is its own parent is caught
  // below. With 30 → 20 → 10 and root 10, the third round returns true.
  for (int depth = 0; depth < MAX_PROCESS_DEPTH && pid > 0; ++depth) {
    if (pid == rootPid) return true;
    const auto parent = parentOf(pid);
    if (!parent || *parent == pid) return false;
    pid = *parent;
  }
  return false;
}

AudioOutputRouter::AudioOutputRouter(platform::EventSender& events, std::function<bool(std::int64_t)> isProgramProcess)
    : events_(events), isProgramProcess_(std::move(isProgramProcess)) {}

nlohmann::json AudioOutputRouter::listing() const {
  if (!serverUp_) return nullptr;
  auto outputs = nlohmann::json::array();
  for (const auto& output : outputs_) outputs.push_back({{"name", output.name}, {"description", output.description}});
  return {{"outputs", outputs}, {"defaultName", defaultName_}, {"chosen", chosen_}, {"status", status_}};
}

std::optional<std::string> AudioOutputRouter::choose(std::string_view window, const std::string& name) {
  if (window != config::MAIN_WINDOW_LABEL) return std::string(notify::ONLY_IN_MAIN_WINDOW);
  // An empty name skips the lookup because it stands for the default output, which needs no entry
  // in outputs_.
  if (!serverUp_ || !mover_ || (!name.empty() && !knows(name))) return std::string(SWITCH_FAILED);
  chosen_ = name;
  // Set even for an empty name, so that streams are actively brought back to the default output.
  routing_ = true;
  status_.clear();
  for (const auto& [id, stream] : programStreams_) moveIfElsewhere(stream);
  announce();
  return std::nullopt;
}

void AudioOutputRouter::outputsChanged(std::vector<platform::AudioOutput> outputs, std::string defaultOutputName) {
  serverUp_ = true;
  outputs_ = std::move(outputs);
  defaultName_ = std::move(defaultOutputName);
  // The choice is dropped before the streams are visited, so target() already yields the new
  // default. The status text stays in later listings until the next successful choose.
  if (!chosen_.empty() && !knows(chosen_)) {
    chosen_.clear();
    status_ = OUTPUT_GONE;
    routing_ = true;
  }
  // Also needed when no choice was lost: with routing on and chosen_ empty, streams follow a
  // changed default.
  for (const auto& [id, stream] : programStreams_) moveIfElsewhere(stream);
  announce();
}

void AudioOutputRouter::serverGone() {
  // Repeated calls while the server is away announce nothing. The choice and routing_ survive, so
  // a returning server that lists the same output gets the streams moved there again.
  const bool wasUp = serverUp_;
  serverUp_ = false;
  outputs_.clear();
  programStreams_.clear();
  if (wasUp) announce();
}

void AudioOutputRouter::streamSeen(const platform::AudioStream& stream) {
  if (!stream.processId || !isProgramProcess_(*stream.processId)) return;
  // A repeated report overwrites the record, which is how a stream's outputName gets updated;
  // asking for a move does not change it.
  programStreams_[stream.id] = stream;
  moveIfElsewhere(stream);
}

void AudioOutputRouter::streamGone(std::uint32_t id) { programStreams_.erase(id); }

bool AudioOutputRouter::knows(std::string_view name) const {
  return std::any_of(outputs_.begin(), outputs_.end(), [&](const auto& output) { return output.name == name; });
}

std::string AudioOutputRouter::target() const {
  // An empty result also arises when the default output has no name; moveIfElsewhere then does
  // nothing.
  if (!routing_) return {};
  return chosen_.empty() ? defaultName_ : chosen_;
}

void AudioOutputRouter::moveIfElsewhere(const platform::AudioStream& stream) {
  const auto to = target();
  if (mover_ && !to.empty() && stream.outputName != to) mover_->moveStream(stream.id, to);
}

void AudioOutputRouter::announce() { events_.emitToAll(AUDIO_OUTPUT_EVENT, listing()); }

void registerAudioOutputCommands(bridge::Bridge& bridge, AudioOutputRouter& router) {
  // Both handlers hold the router by reference, so it must outlive every call the bridge can
  // dispatch.
  bridge.addCommand("audio_output_list", {}, [&router](const bridge::CommandCall& call, bridge::ReplyFn reply) {
    if (call.window != config::MAIN_WINDOW_LABEL) {
      reply(bridge::BridgeReply::failure(std::string(notify::ONLY_IN_MAIN_WINDOW)));
      return;
    }
    reply(bridge::BridgeReply::success(router.listing()));
  });
  bridge.addCommand("audio_output_choose", {{"name", bridge::ArgType::String}},
                    [&router](const bridge::CommandCall& call, bridge::ReplyFn reply) {
                      if (auto failure = router.choose(call.window, call.args["name"].get<std::string>())) {
                        reply(bridge::BridgeReply::failure(std::move(*failure)));
                      } else {
                        reply(bridge::BridgeReply::success());
                      }
                    });
}

}  // namespace kelo::audio_output
