// Connects the player engine to the desktop's media controls through the
// shell: reports the player's state when the track, the play state or the
// position (by a seek) changes — not on every tick of the position — and
// applies the desktop's commands through the engine's own operations.
// Outside the desktop shell (a plain browser) it does nothing.
import { desktopShell, type ShellBridge, type Unlisten } from '../shell/bridge';
import {
  buildReport,
  differsBeyondPosition,
  isSeek,
  MEDIA_CONTROL_EVENT,
  MEDIA_CONTROLS_UPDATE_COMMAND,
  readDesktopCommand,
  type DesktopCommand,
  type MediaControlsReport,
  type PositionSample,
} from './desktopMediaControls';
import type { PlayerState } from './playerTypes';

/** What the connection needs of the engine (PlayerEngine has all of it). */
export interface ControlledPlayer {
  getState(): PlayerState;
  subscribeControls(listener: () => void): () => void;
  subscribeProgress(listener: () => void): () => void;
  toggle(): void;
  seek(positionSeconds: number): void;
  advance(step: 1 | -1, ended: boolean): void;
}

export interface DesktopMediaControlsDeps {
  /** The shell's bridge; by default the page's own, absent in a plain browser. */
  shell?: ShellBridge | null;
  document?: Document;
  nowMs?: () => number;
  /** How long a play command for a YouTube track waits for the shown window. */
  showWaitMs?: number;
}

/** The shell shows the window before it sends the command; the page hears of it a moment later. */
export const SHOW_WAIT_MS = 5000;

const isYouTubeCurrent = (state: PlayerState): boolean => !!state.current && !state.current.source;

/** Starts reporting and listening; the returned function stops both. */
export function connectDesktopMediaControls(player: ControlledPlayer, deps: DesktopMediaControlsDeps = {}): () => void {
  const shell = deps.shell === undefined ? desktopShell() : deps.shell;
  if (!shell) return () => {};
  const doc = deps.document ?? document;
  const nowMs = deps.nowMs ?? (() => Date.now());
  const showWaitMs = deps.showWaitMs ?? SHOW_WAIT_MS;

  let connected = true;
  let lastSent: MediaControlsReport | null = null;
  let lastSample: PositionSample | null = null;
  let seekPending = false;
  let flushQueued = false;
  let cancelWaitForShown: (() => void) | null = null;

  const pageHidden = () => doc.visibilityState === 'hidden';

  // Several engine changes in one turn (a track start) make one report.
  const flush = () => {
    flushQueued = false;
    if (!connected) return;
    const report = buildReport(player.getState(), seekPending, doc.baseURI);
    seekPending = false;
    if (!report.seeked && !differsBeyondPosition(lastSent, report)) return;
    lastSent = report;
    shell.invoke(MEDIA_CONTROLS_UPDATE_COMMAND, { ...report }).catch(() => {
      // The desktop's controls only mirror the player; the page plays on.
    });
  };

  const onEngineChange = () => {
    const state = player.getState();
    // A YouTube track never plays in a hidden page: one that starts there
    // (a desktop "next" while the window is in the tray) is paused at once.
    if (state.playing && isYouTubeCurrent(state) && pageHidden()) player.toggle();
    const sample: PositionSample = { trackId: state.current?.id ?? '', timeSeconds: state.time, playing: state.playing, atMs: nowMs() };
    if (isSeek(lastSample, sample)) seekPending = true;
    lastSample = sample;
    if (!flushQueued) {
      flushQueued = true;
      queueMicrotask(flush);
    }
  };

  /** Plays the YouTube track once the window the shell is showing makes the page visible. */
  const playWhenShown = () => {
    cancelWaitForShown?.();
    const trackId = player.getState().current?.id;
    const onVisibility = () => {
      if (pageHidden()) return;
      stop();
      const state = player.getState();
      if (connected && !state.playing && state.current?.id === trackId) player.toggle();
    };
    const timer = setTimeout(() => stop(), showWaitMs);
    const stop = () => {
      clearTimeout(timer);
      doc.removeEventListener('visibilitychange', onVisibility);
      if (cancelWaitForShown === stop) cancelWaitForShown = null;
    };
    doc.addEventListener('visibilitychange', onVisibility);
    cancelWaitForShown = stop;
  };

  const apply = (command: DesktopCommand) => {
    const state = player.getState();
    switch (command.action) {
      case 'play':
        if (!state.current || state.playing) return;
        if (isYouTubeCurrent(state) && pageHidden()) playWhenShown();
        else player.toggle();
        return;
      case 'pause':
        cancelWaitForShown?.();
        if (state.playing) player.toggle();
        return;
      case 'next':
        player.advance(1, false);
        return;
      case 'previous':
        player.advance(-1, false);
        return;
      case 'seek':
        player.seek(command.positionSeconds);
        return;
    }
  };

  const unsubscribeControls = player.subscribeControls(onEngineChange);
  const unsubscribeProgress = player.subscribeProgress(onEngineChange);
  let unlisten: Unlisten | null = null;
  shell
    .listen(MEDIA_CONTROL_EVENT, (payload) => {
      const command = readDesktopCommand(payload);
      if (command && connected) apply(command);
    })
    .then(
      (stopListening) => {
        if (connected) unlisten = stopListening;
        else stopListening();
      },
      () => {
        // Without the event the desktop's commands cannot arrive; reports still go out.
      },
    );
  // The shell may still hold the state of an earlier page in this window.
  onEngineChange();

  return () => {
    connected = false;
    cancelWaitForShown?.();
    unsubscribeControls();
    unsubscribeProgress();
    unlisten?.();
  };
}
