// Keeps the player's session in the page's storage: read once at start,
// written when the queue, the track, a mode, the volume or the play state
// changes, and when the position has moved a few seconds — never on every
// tick. A killed program loses at most those few seconds.
import { pageSaves } from '../state/pendingSaves';
import { PLAYBACK_SESSION_KEY } from '../state/storageKeys';
import { positionWorthWriting, readPlaybackSession, sessionOf, sessionText, type PlaybackSession } from './playbackSession';
import type { PlayerState } from './playerTypes';

/** A volume slider sends many changes while dragged; they are written together this long after the last. */
export const SESSION_WRITE_DELAY_MS = 300;

export interface SessionPlayer {
  getState(): PlayerState;
  subscribeControls(listener: () => void): () => void;
  subscribeProgress(listener: () => void): () => void;
}

export function readStoredSession(storage: Storage | undefined): PlaybackSession | null {
  try {
    return readPlaybackSession(storage?.getItem(PLAYBACK_SESSION_KEY));
  } catch {
    return null;
  }
}

const SESSION_FIELDS = ['queue', 'index', 'shuffle', 'repeat', 'volume', 'playing'] as const;

/** Starts writing the session on changes; the returned function writes what is pending and stops. */
export function connectPlaybackSessionStore(player: SessionPlayer, storage: Storage | undefined, pageWindow?: Window): () => void {
  if (!storage) return () => {};
  let written = player.getState();
  let timer: ReturnType<typeof setTimeout> | null = null;

  const write = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    const state = player.getState();
    written = state;
    try {
      if (state.queue.length === 0) storage.removeItem(PLAYBACK_SESSION_KEY);
      else storage.setItem(PLAYBACK_SESSION_KEY, sessionText(sessionOf(state)));
    } catch {
      // A full or refused store: the session in memory plays on, the next change tries again.
    }
  };

  const onControls = () => {
    const state = player.getState();
    if (SESSION_FIELDS.every((field) => state[field] === written[field])) return;
    if (timer === null) timer = setTimeout(write, SESSION_WRITE_DELAY_MS);
  };
  const onProgress = () => {
    if (positionWorthWriting(written.time, player.getState().time)) write();
  };
  // Leaving the page normally writes the exact position.
  const onLeave = () => write();

  const stopControls = player.subscribeControls(onControls);
  const stopProgress = player.subscribeProgress(onProgress);
  pageWindow?.addEventListener('pagehide', onLeave);
  // The program's end writes what is gathered and the exact position.
  const stopSaving = pageSaves.onSave(() => {
    if (timer !== null || player.getState().time !== written.time) write();
  });
  return () => {
    stopSaving();
    stopControls();
    stopProgress();
    pageWindow?.removeEventListener('pagehide', onLeave);
    if (timer !== null) write();
  };
}
