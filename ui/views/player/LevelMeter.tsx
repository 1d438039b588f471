// The player bar's level meter: four bars that swing while the player plays
// and stand at rest otherwise. They are moved a few times a second by the
// bar's frame clock (barFrames.ts; levelMeterMotion.ts gives the bars'
// heights), and only while they can be seen: not while the page is hidden,
// not while the now-playing sheet covers the bar, and not when the user asks
// for reduced motion. While they move, the clock runs and the bar's position
// changes wait for its frames.
import { useEffect, useRef } from 'react';
import { usePlayer } from '../../player/PlayerProvider';
import { BAR_FRAME_MS, barFrames } from './barFrames';
import { meterBarScales } from './levelMeterMotion';

export const METER_FRAME_MS = BAR_FRAME_MS;

const BAR_COUNT = 4;

export function LevelMeter({ covered }: { covered: boolean }) {
  const { playing } = usePlayer();
  const bars = useRef<(HTMLElement | null)[]>([]);
  const moving = playing && !covered;

  useEffect(() => {
    if (!moving) return undefined;
    const reducedMotion = typeof window.matchMedia === 'function' ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
    const startedAtMs = performance.now();
    let stop: (() => void) | undefined;
    const draw = () => {
      const scales = meterBarScales(performance.now() - startedAtMs);
      bars.current.forEach((bar, index) => {
        if (bar) bar.style.transform = `scaleY(${scales[index].toFixed(3)})`;
      });
    };
    const rest = () => {
      for (const bar of bars.current) bar?.style.removeProperty('transform');
    };
    const update = () => {
      stop?.();
      stop = undefined;
      if (document.visibilityState === 'hidden' || reducedMotion?.matches) {
        rest();
        return;
      }
      stop = barFrames.run(draw);
    };
    update();
    document.addEventListener('visibilitychange', update);
    reducedMotion?.addEventListener('change', update);
    return () => {
      stop?.();
      document.removeEventListener('visibilitychange', update);
      reducedMotion?.removeEventListener('change', update);
      rest();
    };
  }, [moving]);

  return (
    <span className="meter" aria-hidden="true">
      {Array.from({ length: BAR_COUNT }, (_, index) => (
        <i
          key={index}
          ref={(bar) => {
            bars.current[index] = bar;
          }}
        />
      ))}
    </span>
  );
}
