// The sound server's outputs and the audio streams playing on it. The
// platform's client (PulseAudio API on Linux, which PipeWire serves too)
// reports what the server has to an AudioOutputListener and moves streams
// when asked. Everything runs on the main thread; the listener is called
// only from the main loop, never from inside moveStream.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelo::platform {

struct AudioOutput {
  std::string name;         // the server's stable name, e.g. "alsa_output.usb-…"
  std::string description;  // what people read, e.g. "USB-Kopfhörer"
};

struct AudioStream {
  std::uint32_t id = 0;
  std::string outputName;               // where it plays now
  std::optional<std::int64_t> processId;  // the playing process, when the stream says
};

// Implemented by the platform-free rules.
class AudioOutputListener {
 public:
  virtual ~AudioOutputListener() = default;
  // The server is reachable with these outputs and this default output;
  // called again whenever either changes.
  virtual void outputsChanged(std::vector<AudioOutput> outputs, std::string defaultOutputName) = 0;
  // No sound server (never reached, or gone).
  virtual void serverGone() = 0;
  // A stream appeared or changed (moved, or its properties changed).
  virtual void streamSeen(const AudioStream& stream) = 0;
  virtual void streamGone(std::uint32_t id) = 0;
};

// Implemented by the platform's sound-server client.
class AudioOutputMover {
 public:
  virtual ~AudioOutputMover() = default;
  // Asks the server to move the stream; a failure (the stream or output
  // vanished meanwhile) is reported by the next streamSeen/outputsChanged.
  virtual void moveStream(std::uint32_t streamId, const std::string& outputName) = 0;
};

}  // namespace kelo::platform
