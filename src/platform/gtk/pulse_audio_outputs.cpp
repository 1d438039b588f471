/*
 * Follows a PulseAudio server from the GLib main loop and reports its outputs and playing streams
 * to an AudioOutputListener. Once the context is ready it subscribes to changes and starts a
 * listing, a chain of callbacks: server info, then each output, then the completion step, which
 * the first time also asks for the streams. Later events either repeat the listing or query a
 * single stream. Streams name their output by index, and the map from the last complete listing
 * turns that into a name.
 */
#include "platform/gtk/pulse_audio_outputs.hpp"

#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>

#include <charconv>
#include <cstring>
#include <optional>

#include "config/shell_config.hpp"

namespace kelo::platform::gtk {
namespace {

PulseAudioOutputs& self(void* userdata) { return *static_cast<PulseAudioOutputs*>(userdata); }

// Every operation's answer arrives through its callback; the handle itself
// is not needed.
void release(pa_operation* operation) {
  // Null means that the request could not be issued. Dropping the reference does not cancel an
  // operation under way.
  if (operation) pa_operation_unref(operation);
}

// Accepts only a text that is a positive number to its last character: "4321" gives 4321, while
// "4321x", "0" and "-5" give nothing. from_chars stops at the first other character without an
// error, so the end has to be compared too.
std::optional<std::int64_t> parseProcessId(const char* text) {
  if (!text) return std::nullopt;
  std::int64_t pid = 0;
  const auto* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, pid);
  if (error != std::errc() || rest != end || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

PulseAudioOutputs::PulseAudioOutputs(AudioOutputListener& listener) : listener_(listener) {
  loop_ = pa_glib_mainloop_new(nullptr);
  context_ = pa_context_new(pa_glib_mainloop_get_api(loop_), config::PRODUCT_NAME);
  // Both callbacks are set before connecting, so that no state change is missed.
  pa_context_set_state_callback(
      context_, [](pa_context*, void* userdata) { self(userdata).onStateChanged(); }, this);
  pa_context_set_subscribe_callback(
      context_,
      [](pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* userdata) {
        self(userdata).onSubscription(type, index);
      },
      this);
  // NOAUTOSPAWN keeps the library from starting a server of its own. On an immediate failure the
  // listener is called before this constructor has returned.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    gone_ = true;
    listener_.serverGone();
  }
}

// The callbacks are removed first because disconnecting changes the state and would otherwise call
// into an object being destroyed. The loop goes last, as the context runs on its API.
PulseAudioOutputs::~PulseAudioOutputs() {
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  pa_glib_mainloop_free(loop_);
}

// Requests are accepted only in the ready state; before and after it the call is dropped silently.
// The outcome is not reported here but shows up as a change event for the stream.
void PulseAudioOutputs::moveStream(std::uint32_t streamId, const std::string& outputName) {
  if (gone_ || pa_context_get_state(context_) != PA_CONTEXT_READY) return;
  release(pa_context_move_sink_input_by_name(context_, streamId, outputName.c_str(), nullptr, nullptr));
}

void PulseAudioOutputs::onStateChanged() {
  switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY: {
      // These three groups are the ones onSubscription handles; a new branch there needs its bit
      // here.
      const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                            PA_SUBSCRIPTION_MASK_SERVER);
      release(pa_context_subscribe(context_, mask, nullptr, nullptr));
      refreshOutputs();
      break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      if (!gone_) {
        gone_ = true;
        listener_.serverGone();
      }
      break;
    default:
      break;
  }
}

// One number packs the object group and the kind of event, so each is masked out. A removed stream
// can no longer be queried and is reported by index alone; new and changed ones are looked up.
void PulseAudioOutputs::onSubscription(unsigned eventType, std::uint32_t index) {
  const auto facility = eventType & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const auto kind = eventType & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
      listener_.streamGone(index);
    } else {
      refreshStream(index);
    }
  } else if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SERVER) {
    // A server event may mean another default output, which the listing reads as well.
    refreshOutputs();
  }
}

// Listings share listed_ and listedNames_, so only one may run at a time. Requests in the meantime
// collapse into one flag: three events during a listing cause a single further one.
void PulseAudioOutputs::refreshOutputs() {
  if (listing_) {
    listAgain_ = true;
    return;
  }
  listing_ = true;
  listed_.clear();
  release(pa_context_get_server_info(
      context_,
      [](pa_context*, const pa_server_info* info, void* userdata) {
        self(userdata).onServerInfo(info ? info->default_sink_name : nullptr);
      },
      this));
}

void PulseAudioOutputs::onServerInfo(const char* defaultOutputName) {
  // A failed query arrives as null and leaves the default name empty, but the outputs are still
  // listed.
  defaultName_ = defaultOutputName ? defaultOutputName : "";
  release(pa_context_get_sink_info_list(
      context_,
      [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
        // Zero marks an entry, a positive value the end and a negative one an error. Both of the
        // latter finish the listing, so listing_ does not stay set.
        if (eol != 0) {
          self(userdata).onOutputsComplete();
        } else if (info) {
          self(userdata).onOutput(info->index, info->name, info->description);
        }
      },
      this));
}

void PulseAudioOutputs::onOutput(std::uint32_t index, const char* name, const char* description) {
  // Outputs are addressed by name when a stream is moved, so one without a name is of no use.
  if (!name) return;
  listed_.push_back({name, description && *description ? description : name});
  listedNames_[index] = name;
}

void PulseAudioOutputs::onOutputsComplete() {
  // Replaced in one go, so stream lookups during a listing still use the previous complete map.
  // The clear then gives the moved-from map a defined state.
  outputNames_ = std::move(listedNames_);
  listedNames_.clear();
  listing_ = false;
  listener_.outputsChanged(listed_, defaultName_);
  // Streams that already play are looked at once, after the outputs are
  // known; later ones arrive through the subscription.
  if (!streamsListed_) {
    streamsListed_ = true;
    refreshAllStreams();
  }
  // Comes after listing_ is reset; otherwise refreshOutputs would just set the flag again.
  if (listAgain_) {
    listAgain_ = false;
    refreshOutputs();
  }
}

void PulseAudioOutputs::refreshAllStreams() {
  release(pa_context_get_sink_input_info_list(
      context_,
      [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
        if (eol == 0 && info) {
          self(userdata).onStream(info->index, info->sink,
                                  pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID));
        }
      },
      this));
}

// If the stream has ended by the time the answer comes, the query fails and nothing is reported.
void PulseAudioOutputs::refreshStream(std::uint32_t id) {
  release(pa_context_get_sink_input_info(
      context_, id,
      [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
        if (eol == 0 && info) {
          self(userdata).onStream(info->index, info->sink,
                                  pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID));
        }
      },
      this));
}

// An output index not yet in the map gives an empty name, and a missing or malformed process id
// gives none; the stream is reported in either case.
void PulseAudioOutputs::onStream(std::uint32_t id, std::uint32_t outputIndex, const char* processId) {
  const auto name = outputNames_.find(outputIndex);
  listener_.streamSeen({id, name == outputNames_.end() ? std::string() : name->second, parseProcessId(processId)});
}

}  // namespace kelo::platform::gtk
