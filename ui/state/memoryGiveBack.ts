// When the page tells the shell that the web engine may give memory back:
// once the imports under way are over and have stayed over for a while.
// An import leaves tens of MiB in the engine (garbage that only the next
// allocation would collect, compiled code, caches, free pages); the import's
// workers are ended by the engine 10-20 s after they were let go, so the
// word waits past that, and a new import meanwhile puts it off again.
//
// Playing leaves memory behind too: every track start builds a new media
// pipeline and new frames, and over 20 minutes of short tracks the web
// process held 10 % more than after the first 2, all of which the engine
// handed back when asked (the script heap itself stayed flat). So while
// tracks keep starting, the page asks again now and then, a while after a
// start, when that start's work is done. A page at rest, or one long track,
// leaves nothing behind and is never asked. Giving back holds the page's
// next frame up (70-95 ms against 20-30), so the word also waits for the
// user to leave the page alone for that while.

/** The shell's command that has the web engine give memory back. */
export const GIVE_BACK_MEMORY_COMMAND = 'give_back_memory';

export const GIVE_BACK_DELAY_MS = 25_000;

/** While tracks keep starting, the engine is asked at most this often. */
export const PLAYBACK_GIVE_BACK_INTERVAL_MS = 5 * 60_000;

/** How long after a track start it is asked: past the new pipeline's start and its first frames. */
export const GIVE_BACK_AFTER_START_MS = 5_000;

export interface ImportMemoryGiveBack {
  importStarted(): void;
  /** Called once for every import started, however it ended. */
  importEnded(): void;
  /** Drops a word still waiting (the page is going away). */
  dispose(): void;
}

/** One word waiting at a time: a new one replaces the one before. */
function waitingWord() {
  let waiting: ReturnType<typeof setTimeout> | undefined;
  const cancel = () => {
    if (waiting !== undefined) clearTimeout(waiting);
    waiting = undefined;
  };
  return {
    cancel,
    isWaiting: () => waiting !== undefined,
    sendAfter(send: () => void, delayMs: number) {
      cancel();
      waiting = setTimeout(() => {
        waiting = undefined;
        send();
      }, delayMs);
    },
  };
}

export function giveBackAfterImports(giveBack: () => void, delayMs = GIVE_BACK_DELAY_MS): ImportMemoryGiveBack {
  let running = 0;
  const word = waitingWord();
  return {
    importStarted() {
      running += 1;
      word.cancel();
    },
    importEnded() {
      running = Math.max(0, running - 1);
      if (running > 0) return;
      word.sendAfter(giveBack, delayMs);
    },
    dispose: word.cancel,
  };
}

export interface PlaybackMemoryGiveBack {
  trackStarted(): void;
  /** The user scrolled, typed or clicked: a waiting word waits the whole while again. */
  userActed(): void;
  /** Drops a word still waiting (the page is going away). */
  dispose(): void;
}

/**
 * Asks `giveBack` a while after a track start once the last time it asked
 * (or its own beginning) is at least `intervalMs` past. The user's input in
 * that while puts the word off until the same while after it; a further
 * start does not, or tracks shorter than the while would never be followed
 * by the word.
 */
export function giveBackDuringPlayback(
  giveBack: () => void,
  intervalMs = PLAYBACK_GIVE_BACK_INTERVAL_MS,
  afterStartMs = GIVE_BACK_AFTER_START_MS,
  nowMs: () => number = () => Date.now(),
): PlaybackMemoryGiveBack {
  let lastAskedMs = nowMs();
  const word = waitingWord();
  const ask = () => {
    lastAskedMs = nowMs();
    giveBack();
  };
  return {
    trackStarted() {
      if (word.isWaiting() || nowMs() - lastAskedMs < intervalMs) return;
      word.sendAfter(ask, afterStartMs);
    },
    userActed() {
      if (word.isWaiting()) word.sendAfter(ask, afterStartMs);
    },
    dispose: word.cancel,
  };
}
