// The shell's choice of audio output: keeps the sound server's outputs and
// the program's own streams, moves every stream of the program's web
// processes to the chosen output, and keeps new streams there. When the
// chosen output disappears, the program's sound goes back to the server's
// default output and the page hears why.
//
// The page sees it through two commands, audio_output_list and
// audio_output_choose, and the event kelo-audio-output. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge.hpp"
#include "platform/app_control.hpp"
#include "platform/audio_outputs.hpp"

namespace kelo::audio_output {

inline constexpr std::string_view AUDIO_OUTPUT_EVENT = "kelo-audio-output";
inline constexpr std::string_view SWITCH_FAILED = "Audioausgabe konnte nicht gewechselt werden.";
inline constexpr std::string_view OUTPUT_GONE = "Ausgabegerät getrennt – zurück zur Standardausgabe.";

// Whether the process `pid` is `rootPid` or one of its descendants, walking
// up through `parentOf` (nothing when a process is unknown). A loop or a
// very deep tree counts as not related.
bool descendsFrom(std::int64_t pid, std::int64_t rootPid,
                  const std::function<std::optional<std::int64_t>(std::int64_t)>& parentOf);

class AudioOutputRouter final : public platform::AudioOutputListener {
 public:
  // `events` carries kelo-audio-output to the page; `isProgramProcess`
  // tells whether a stream's process is one of this program's.
  AudioOutputRouter(platform::EventSender& events, std::function<bool(std::int64_t)> isProgramProcess);

  // The platform's client; null until one exists (then nothing is moved).
  void setMover(platform::AudioOutputMover* mover) { mover_ = mover; }

  // What audio_output_list answers: null without a sound server, otherwise
  // {outputs: [{name, description}], defaultName, chosen, status}; chosen
  // is "" while the default output plays.
  nlohmann::json listing() const;

  // audio_output_choose from `window`: "" means the default output. The
  // failure sentence, or nothing when the program's sound now goes there.
  std::optional<std::string> choose(std::string_view window, const std::string& name);

  void outputsChanged(std::vector<platform::AudioOutput> outputs, std::string defaultOutputName) override;
  void serverGone() override;
  void streamSeen(const platform::AudioStream& stream) override;
  void streamGone(std::uint32_t id) override;

 private:
  bool knows(std::string_view name) const;
  // The output the program's streams belong on, or "" to leave them be.
  std::string target() const;
  void moveIfElsewhere(const platform::AudioStream& stream);
  void announce();

  platform::EventSender& events_;
  std::function<bool(std::int64_t)> isProgramProcess_;
  platform::AudioOutputMover* mover_ = nullptr;

  bool serverUp_ = false;
  std::vector<platform::AudioOutput> outputs_;
  std::string defaultName_;
  std::string chosen_;      // "" = the default output
  bool routing_ = false;    // a choice was made (or undone) in this run
  std::string status_;      // why the choice changed without the page asking
  std::map<std::uint32_t, platform::AudioStream> programStreams_;
};

// audio_output_list and audio_output_choose {name: string}.
void registerAudioOutputCommands(bridge::Bridge& bridge, AudioOutputRouter& router);

}  // namespace kelo::audio_output
