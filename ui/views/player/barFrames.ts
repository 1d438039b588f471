// The player bar's frames: the level meter's timer, with whose drawings the
// bar's other changes (the time text and slider of each new second) are
// made, so that they share the meter's rendering update instead of costing
// one of their own. Where there is no GPU, every rendering update costs
// several milliseconds of processor time, however small its change.

/**
 * Time between two drawings of the meter: about three a second, two or three
 * positions of each 0.72 s swing, which still reads as a level jumping with the
 * music; each drawing costs about 7 ms of processor time where there is no GPU.
 */
export const BAR_FRAME_MS = 330;

export interface FrameClock {
  /** Calls `draw` now and every frame after until the returned function is called; a later run replaces an earlier one. */
  run(draw: () => void): () => void;
  /** Makes `change` with the next frame while the clock runs, at once otherwise. Asked for again before that frame, it is made once. */
  withNextFrame(change: () => void): void;
  /** Forgets a change not made yet. */
  cancel(change: () => void): void;
  /** Makes the waiting changes now, e.g. after the user moved a slider, whose answer must not wait. */
  flush(): void;
}

export function createFrameClock(frameMs: number): FrameClock {
  let timer: ReturnType<typeof setInterval> | undefined;
  const waiting = new Set<() => void>();
  const flush = () => {
    const changes = [...waiting];
    waiting.clear();
    for (const change of changes) change();
  };
  return {
    run(draw) {
      clearInterval(timer);
      const frame = () => {
        flush();
        draw();
      };
      const own = setInterval(frame, frameMs);
      timer = own;
      frame();
      return () => {
        if (timer !== own) return;
        clearInterval(own);
        timer = undefined;
        flush();
      };
    },
    withNextFrame(change) {
      if (timer === undefined) change();
      else waiting.add(change);
    },
    cancel(change) {
      waiting.delete(change);
    },
    flush,
  };
}

/** The clock of the player bar's level meter and position. */
export const barFrames = createFrameClock(BAR_FRAME_MS);
