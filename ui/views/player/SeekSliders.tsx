// The position sliders and time texts: the only parts of the bar and the
// sheet that read the position, so its updates re-render nothing else. They
// show it in whole seconds, as the time texts do: the media element reports
// its position four times a second, and every drawn change costs a frame of
// the whole window where there is no GPU. While the bar's level meter moves,
// a new second is shown with the meter's next drawing, in the same frame.
import type { CSSProperties, KeyboardEvent } from 'react';
import { usePlayer, usePlayerProgressReader, usePlayerProgressSelector } from '../../player/PlayerProvider';
import type { PlayerProgress } from '../../player/playerTypes';
import { barFrames } from './barFrames';
import { formatTime } from './formatTime';
import { seekTargetForKey } from './seekKeys';

const wholeSeconds = ({ time }: PlayerProgress) => Math.floor(time);
const length = ({ duration }: PlayerProgress) => duration;

/** The position in whole seconds and the length; re-renders once a second while playing. */
function useShownProgress(): PlayerProgress {
  return { time: usePlayerProgressSelector(wholeSeconds, barFrames), duration: usePlayerProgressSelector(length, barFrames) };
}

function useSeekKeys() {
  const { seek: seekPlayer } = usePlayer();
  const readProgress = usePlayerProgressReader();
  // The slider follows the user's hand at once, not with the next frame.
  const seek = (positionSeconds: number) => {
    seekPlayer(positionSeconds);
    barFrames.flush();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // The keys step from the exact position, not the whole second shown.
    const { time, duration } = readProgress();
    const target = seekTargetForKey(event.key, time, duration);
    if (target === null) return;
    event.preventDefault();
    seek(target);
  };
  return { seek, onKeyDown };
}

/** The player bar's progress row: moves in tenths of a second. */
export function BarProgress() {
  const { time, duration } = useShownProgress();
  const { seek, onKeyDown } = useSeekKeys();
  return (
    <div className="desktop-progress">
      <span>{formatTime(time)}</span>
      <input
        type="range"
        aria-label="Wiedergabeposition"
        min={0}
        max={duration > 0 ? duration : 1}
        step={0.1}
        value={time}
        disabled={duration === 0}
        onChange={(event) => seek(Number(event.target.value))}
        onKeyDown={onKeyDown}
      />
      <span>{formatTime(duration)}</span>
    </div>
  );
}

export function playedPercent(time: number, duration: number): number {
  return duration > 0 ? Math.min(100, Math.max(0, (time / duration) * 100)) : 0;
}

/** The sheet's seek slider in whole seconds, with the played share for its fill, and the times below. */
export function SheetSeek() {
  const { time, duration } = useShownProgress();
  const { seek, onKeyDown } = useSeekKeys();
  const style = { '--pct': `${playedPercent(time, duration)}%` } as CSSProperties;
  return (
    <>
      <input
        type="range"
        className="seek"
        aria-label="Wiedergabeposition"
        min={0}
        max={Math.max(1, Math.floor(duration))}
        step={1}
        value={Math.floor(time)}
        style={style}
        onChange={(event) => seek(Number(event.target.value))}
        onKeyDown={onKeyDown}
      />
      <div className="times">
        <span>{formatTime(time)}</span>
        <span>{formatTime(duration)}</span>
      </div>
    </>
  );
}

/** The mini player's progress line along its bottom edge. */
export function MiniProgress() {
  const { time, duration } = useShownProgress();
  return <span className="mini-progress" style={{ '--pct': `${playedPercent(time, duration)}%` } as CSSProperties} />;
}
