// The sound server through the PulseAudio API (PipeWire serves it too), on
// the GLib main loop: reports outputs, the default output and every playing
// stream to an AudioOutputListener, and moves streams. Without a reachable
// server it reports serverGone once and stays quiet; it does not start a
// server of its own. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio_outputs.hpp"

struct pa_context;
struct pa_glib_mainloop;

namespace kelo::platform::gtk {

class PulseAudioOutputs final : public AudioOutputMover {
 public:
  explicit PulseAudioOutputs(AudioOutputListener& listener);
  ~PulseAudioOutputs() override;
  PulseAudioOutputs(const PulseAudioOutputs&) = delete;
  PulseAudioOutputs& operator=(const PulseAudioOutputs&) = delete;

  void moveStream(std::uint32_t streamId, const std::string& outputName) override;

  // Called from libpulse's callbacks (public for them only).
  void onStateChanged();
  void onSubscription(unsigned eventType, std::uint32_t index);
  void onServerInfo(const char* defaultOutputName);
  void onOutput(std::uint32_t index, const char* name, const char* description);
  void onOutputsComplete();
  void onStream(std::uint32_t id, std::uint32_t outputIndex, const char* processId);

 private:
  void refreshOutputs();
  void refreshStream(std::uint32_t id);
  void refreshAllStreams();

  AudioOutputListener& listener_;
  pa_glib_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool gone_ = false;
  // One listing of the outputs at a time; a change meanwhile asks for another.
  bool listing_ = false;
  bool listAgain_ = false;
  std::string defaultName_;
  std::vector<AudioOutput> listed_;
  std::map<std::uint32_t, std::string> outputNames_;  // by the server's index
  std::map<std::uint32_t, std::string> listedNames_;  // the listing under way
  bool streamsListed_ = false;
};

}  // namespace kelo::platform::gtk
