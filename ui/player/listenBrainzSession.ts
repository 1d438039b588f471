// Watches the player and tells ListenBrainz what is heard: "playing now"
// when a track starts to sound, a listen once it has played long enough.
// Listens wait in a queue in the page's storage until the server has taken
// them, and go out in batches, oldest first. No React here.
import type { Track } from '../state/track';
import type { ListenBrainzSettingsStore } from '../state/listenBrainzSettings';
import { listenBrainzApiBase } from '../state/listenBrainzSettings';
import {
  enqueueListen,
  listenDueAfterSeconds,
  listenedTrack,
  listensBody,
  nextBatch,
  playedStepSeconds,
  playingNowBody,
  readListenQueue,
  withoutBatch,
  type QueuedListen,
} from './listenBrainzRules';
import type { SubmitOutcome } from './listenBrainzSubmit';

export const RETRY_FIRST_MS = 15_000;
export const RETRY_MAX_MS = 10 * 60_000;

/** What the session reads of the player. */
export interface ListenedPlayer {
  getState(): { current: Track | null; playing: boolean };
  getProgress(): { time: number; duration: number };
  subscribeControls(listener: () => void): () => void;
  subscribeProgress(listener: () => void): () => void;
}

export interface ListenBrainzDeps {
  settings: ListenBrainzSettingsStore;
  submit(apiBase: string, token: string, body: unknown): Promise<SubmitOutcome>;
  /** The stored queue text, and where a new one is written. */
  loadQueue(): string | null;
  saveQueue(text: string): void;
  nowMs(): number;
  setTimer(run: () => void, ms: number): () => void;
}

// One playing of one track, from its start until another track (or the
// same one again) starts.
interface Playing {
  track: Track;
  startedAtMs: number;
  playedSeconds: number;
  lastTime: number;
  announced: boolean;
  listened: boolean;
}

export function connectListenBrainz(player: ListenedPlayer, deps: ListenBrainzDeps): () => void {
  let queue: QueuedListen[] = readListenQueue(deps.loadQueue());
  let playing: Playing | null = null;
  let sending = false;
  let retryMs = RETRY_FIRST_MS;
  let cancelRetry: (() => void) | null = null;

  const usableTarget = () => {
    const { token, server, tokenRefused } = deps.settings.get();
    const apiBase = listenBrainzApiBase(server);
    return token === '' || tokenRefused || !apiBase ? null : { token, apiBase };
  };

  const store = () => {
    try {
      deps.saveQueue(JSON.stringify(queue));
    } catch {
      // A full store keeps the queue for this run; the next write retries.
    }
  };

  const scheduleRetry = () => {
    if (cancelRetry) return;
    cancelRetry = deps.setTimer(() => {
      cancelRetry = null;
      void flush();
    }, retryMs);
    retryMs = Math.min(retryMs * 2, RETRY_MAX_MS);
  };

  async function flush(): Promise<void> {
    if (sending) return;
    sending = true;
    try {
      for (;;) {
        const target = usableTarget();
        const batch = nextBatch(queue);
        if (!target || batch.length === 0) return;
        const outcome = await deps.submit(target.apiBase, target.token, listensBody(batch));
        if (outcome === 'tokenRefused') {
          if (deps.settings.get().token === target.token) deps.settings.markTokenRefused();
          return;
        }
        if (outcome === 'later') {
          scheduleRetry();
          return;
        }
        // Sent, or refused for good: either way these leave the queue.
        retryMs = RETRY_FIRST_MS;
        queue = withoutBatch(queue, batch);
        store();
      }
    } finally {
      sending = false;
    }
  }

  const announce = (now: Playing) => {
    const target = usableTarget();
    if (!target) return;
    void deps.submit(target.apiBase, target.token, playingNowBody(listenedTrack(now.track, player.getProgress().duration))).then((outcome) => {
      if (outcome === 'tokenRefused' && deps.settings.get().token === target.token) deps.settings.markTokenRefused();
    });
  };

  const onControls = () => {
    const { current, playing: sounding } = player.getState();
    if (!current) {
      playing = null;
      return;
    }
    if (!playing || playing.track.id !== current.id) {
      playing = { track: current, startedAtMs: deps.nowMs(), playedSeconds: 0, lastTime: player.getProgress().time, announced: false, listened: false };
    }
    if (sounding && !playing.announced) {
      playing.announced = true;
      announce(playing);
    }
  };

  const onProgress = () => {
    const now = playing;
    if (!now) return;
    const { time, duration } = player.getProgress();
    // The same track from its start again (repeat, or back to the start
    // after it was listened): a new playing.
    if (now.listened && time < 1 && now.lastTime > 5) {
      playing = { ...now, startedAtMs: deps.nowMs(), playedSeconds: 0, lastTime: time, announced: false, listened: false };
      onControls();
      return;
    }
    if (player.getState().playing) now.playedSeconds += playedStepSeconds(now.lastTime, time);
    now.lastTime = time;
    const due = listenDueAfterSeconds(duration);
    if (now.listened || due === null || now.playedSeconds < due) return;
    now.listened = true;
    queue = enqueueListen(queue, { listenedAt: Math.floor(now.startedAtMs / 1000), track: listenedTrack(now.track, duration) });
    store();
    void flush();
  };

  const offControls = player.subscribeControls(onControls);
  const offProgress = player.subscribeProgress(onProgress);
  const offSettings = deps.settings.subscribe(() => {
    retryMs = RETRY_FIRST_MS;
    void flush();
  });
  onControls();
  void flush();
  return () => {
    offControls();
    offProgress();
    offSettings();
    cancelRetry?.();
  };
}
