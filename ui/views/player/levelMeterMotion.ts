// The level meter's motion as a function of time: each of the four bars
// swings between 0.24 and 1 of its height in 0.72 s, easing in and out, back
// and forth without end, the bars offset by 0, -430, -190 and -570 ms. At
// rest every bar stands at 0.25. The meter is drawn a few times a second
// from this function instead of by a CSS animation, which the webview
// redraws at the display's full rate (every frame of the whole window, on
// the processor where there is no GPU).

export const METER_SWING_MS = 720;
export const METER_BAR_OFFSETS_MS = [0, -430, -190, -570] as const;
export const METER_LOW_SCALE = 0.24;
export const METER_HIGH_SCALE = 1;
export const METER_REST_SCALE = 0.25;

/** CSS "ease-in-out", cubic-bezier(0.42, 0, 0.58, 1): eased progress for a linear progress in [0, 1]. */
export function easeInOut(progress: number): number {
  const x = Math.min(1, Math.max(0, progress));
  const [x1, y1, x2, y2] = [0.42, 0, 0.58, 1];
  const bezier = (t: number, p1: number, p2: number) => 3 * (1 - t) * (1 - t) * t * p1 + 3 * (1 - t) * t * t * p2 + t * t * t;
  // The curve's x grows with t, so halving the interval finds t for x.
  let low = 0;
  let high = 1;
  for (let step = 0; step < 24; step++) {
    const middle = (low + high) / 2;
    if (bezier(middle, x1, x2) < x) low = middle;
    else high = middle;
  }
  return bezier((low + high) / 2, y1, y2);
}

/** The vertical scale of each bar `elapsedMs` after the meter started to move. */
export function meterBarScales(elapsedMs: number): number[] {
  return METER_BAR_OFFSETS_MS.map((offsetMs) => {
    // A negative offset starts the bar that far into its motion, as a negative animation delay does.
    const local = Math.max(0, elapsedMs - offsetMs);
    const iteration = Math.floor(local / METER_SWING_MS);
    const within = (local - iteration * METER_SWING_MS) / METER_SWING_MS;
    const progress = iteration % 2 === 0 ? within : 1 - within;
    return METER_LOW_SCALE + (METER_HIGH_SCALE - METER_LOW_SCALE) * easeInOut(progress);
  });
}
