// One running copy of the program per user session: a later start hands
// over to the running copy instead of opening a second window on the same
// library. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kelo::platform {

class SingleInstance {
 public:
  enum class Claim {
    // This process is the session's running copy.
    First,
    // Another copy was running when this one asked.
    AnotherIsRunning,
  };

  virtual ~SingleInstance() = default;

  // Claims the session's one copy; may be asked again after a failed hand
  // over. Before the event loop runs. A session in which copies cannot find
  // each other (no session bus) makes every copy the first.
  virtual Claim claim() = 0;

  // After AnotherIsRunning: asks the running copy to bring its window back
  // and waits for its answer. The failure's description when it gave none
  // (it hangs, or it ended meanwhile).
  virtual std::optional<std::string> askRunningCopyToShow() = 0;

  // After First: what to do when a later start hands over. Called on the
  // main thread from the event loop, once per later start.
  virtual void onLaterStart(std::function<void()> handler) = 0;
};

}  // namespace kelo::platform
