/*
 * Moves a quit one way from Running to Ending, with a stop at WaitingForPage when the page
 * listens. The page's answer and the time limit both lead to end(); whichever comes first changes
 * `state_`, so the other finds nothing left to do. The status of the first request is the one
 * used.
 */
#include "app/orderly_quit.hpp"

#include "config/shell_config.hpp"

namespace kelo::app {

QuitSequence::QuitSequence(QuitSequenceSetup setup) : setup_(std::move(setup)) {}

bool QuitSequence::requestExit(int status) {
  if (state_ != State::Running) return true;
  status_ = status;
  // Out of sight at once: the program is gone for the user, the page writes on.
  if (auto* window = setup_.windows.find(config::MAIN_WINDOW_LABEL)) (void)window->hide();
  if (!setup_.pageListens || !setup_.pageListens(QUITTING_EVENT)) {
    state_ = State::Ending;
    return setup_.lifecycle.requestExit(status);
  }
  state_ = State::WaitingForPage;
  setup_.events.emitToAll(QUITTING_EVENT, nullptr);
  setup_.delayed.runAfter(PAGE_SAVE_LIMIT, [this] {
    if (state_ == State::WaitingForPage) end();
  });
  return true;
}

void QuitSequence::exitNow(int status) { setup_.lifecycle.exitNow(status); }

void QuitSequence::pageSaved(std::string_view window) {
  if (window != config::MAIN_WINDOW_LABEL || state_ != State::WaitingForPage) return;
  end();
}

void QuitSequence::end() {
  state_ = State::Ending;
  // By now the caller of requestExit() has long had its answer, so a refusal is dealt with here.
  if (!setup_.lifecycle.requestExit(status_)) setup_.lifecycle.exitNow(status_);
}

void registerQuitReady(bridge::Bridge& bridge, QuitSequence& quit) {
  bridge.addCommand(std::string(QUIT_READY_COMMAND), {}, [&quit](const bridge::CommandCall& call, bridge::ReplyFn reply) {
    // Answered first, because pageSaved() may end the loop.
    reply(bridge::BridgeReply::success());
    quit.pageSaved(call.window);
  });
}

}  // namespace kelo::app
