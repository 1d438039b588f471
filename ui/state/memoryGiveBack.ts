// When the page tells the shell that the web engine may give memory back:
// once the imports under way are over and have stayed over for a while.
// An import leaves tens of MiB in the engine (garbage that only the next
// allocation would collect, compiled code, caches, free pages); the import's
// workers are ended by the engine 10-20 s after they were let go, so the
// word waits past that, and a new import meanwhile puts it off again.

export const GIVE_BACK_DELAY_MS = 25_000;

export interface ImportMemoryGiveBack {
  importStarted(): void;
  /** Called once for every import started, however it ended. */
  importEnded(): void;
  /** Drops a word still waiting (the page is going away). */
  dispose(): void;
}

export function giveBackAfterImports(giveBack: () => void, delayMs = GIVE_BACK_DELAY_MS): ImportMemoryGiveBack {
  let running = 0;
  let waiting: ReturnType<typeof setTimeout> | undefined;
  const cancel = () => {
    if (waiting !== undefined) clearTimeout(waiting);
    waiting = undefined;
  };
  return {
    importStarted() {
      running += 1;
      cancel();
    },
    importEnded() {
      running = Math.max(0, running - 1);
      if (running > 0) return;
      cancel();
      waiting = setTimeout(() => {
        waiting = undefined;
        giveBack();
      }, delayMs);
    },
    dispose: cancel,
  };
}
