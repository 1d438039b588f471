// The player bar's level meter: four bars that swing while the player plays
// and stand at rest otherwise. They are moved a few times a second by a
// timer (levelMeterMotion.ts gives the bars' heights), and only while they
// can be seen: not while the page is hidden, not while the now-playing sheet
// covers the bar, and not when the user asks for reduced motion.
import { useEffect, useRef } from 'react';
import { usePlayer } from '../../player/PlayerProvider';
import { meterBarScales } from './levelMeterMotion';

/** Time between two drawings of the meter: smooth enough to read as motion, rare enough to cost little. */
export const METER_FRAME_MS = 200;

const BAR_COUNT = 4;

export function LevelMeter({ covered }: { covered: boolean }) {
  const { playing } = usePlayer();
  const bars = useRef<(HTMLElement | null)[]>([]);
  const moving = playing && !covered;

  useEffect(() => {
    if (!moving) return undefined;
    const reducedMotion = typeof window.matchMedia === 'function' ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
    const startedAtMs = performance.now();
    let timer: ReturnType<typeof setInterval> | undefined;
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
      clearInterval(timer);
      timer = undefined;
      if (document.visibilityState === 'hidden' || reducedMotion?.matches) {
        rest();
        return;
      }
      draw();
      timer = setInterval(draw, METER_FRAME_MS);
    };
    update();
    document.addEventListener('visibilitychange', update);
    reducedMotion?.addEventListener('change', update);
    return () => {
      clearInterval(timer);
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
