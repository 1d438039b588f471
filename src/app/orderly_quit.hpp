// Ending the program without losing the page's last writes.
//
// The page keeps some of its writes back for a moment (the player's session
// is gathered for a few hundred milliseconds, the webview commits its storage
// a little later still), so a quit from the tray, the desktop's media
// controls or the updater first takes the window out of sight and tells the
// page (`QUITTING_EVENT`). The page writes everything it holds and answers
// with the command `QUIT_READY_COMMAND`; then the loop ends and the platform
// closes the page in order. A page that does not answer within
// `PAGE_SAVE_LIMIT` never keeps the program alive, and a page that does not
// listen (none loaded, or the shell's own message page) is not waited for.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "bridge/bridge.hpp"
#include "platform/app_control.hpp"
#include "platform/window.hpp"

namespace kelo::app {

inline constexpr const char* QUITTING_EVENT = "kelo-quitting";
inline constexpr std::string_view QUIT_READY_COMMAND = "quit_ready";
inline constexpr std::chrono::milliseconds PAGE_SAVE_LIMIT{3000};

struct QuitSequenceSetup {
  platform::WindowDirectory& windows;
  platform::EventSender& events;
  // The platform's own end of the loop.
  platform::AppLifecycle& lifecycle;
  platform::DelayedWork& delayed;
  // Whether the page listens to `event` now.
  std::function<bool(std::string_view event)> pageListens;
};

// The program's quit, as the tray, the media controls and the updater ask
// for it. Main thread only.
class QuitSequence final : public platform::AppLifecycle {
 public:
  explicit QuitSequence(QuitSequenceSetup setup);

  // Hides `main`, tells the page and waits for its answer (at most
  // PAGE_SAVE_LIMIT), then ends the loop with `status`. A request while one
  // is under way changes nothing. False only when the platform cannot end
  // its loop and the page is not waited for (the caller then exits at once).
  bool requestExit(int status) override;
  [[noreturn]] void exitNow(int status) override;

  // The page's answer: everything is written. Only `main` is heard.
  void pageSaved(std::string_view window);

  bool underWay() const { return state_ != State::Running; }

 private:
  enum class State { Running, WaitingForPage, Ending };
  void end();

  QuitSequenceSetup setup_;
  State state_ = State::Running;
  int status_ = 0;
};

// The command `quit_ready`, the page's answer to QUITTING_EVENT.
void registerQuitReady(bridge::Bridge& bridge, QuitSequence& quit);

}  // namespace kelo::app
