// The mini player of the narrow layout. Kept plain until the full player
// surfaces land.
import { IconPlayerSkipForwardFilled } from '@tabler/icons-react';
import type { MouseEvent } from 'react';
import { usePlayer, usePlayerProgress } from '../../player/PlayerProvider';
import { PlayPauseButton } from './PlayPauseButton';

export function MiniPlayer({ openSheet }: { openSheet: () => void }) {
  const { current, next } = usePlayer();
  const { time, duration } = usePlayerProgress();
  if (!current) return null;
  // Its two buttons act on playback only; anywhere else opens the sheet.
  const onClick = (event: MouseEvent) => {
    if (event.target instanceof Element && event.target.closest('button')) return;
    openSheet();
  };
  return (
    <div className="mini glass" onClick={onClick}>
      <img className="cover" src={current.thumb} alt="" />
      <span className="meta">
        <span className="title">{current.title}</span>
        <span className="sub">{current.artist}</span>
      </span>
      <PlayPauseButton />
      <button type="button" className="icon" aria-label="Nächster Song" onClick={next}>
        <IconPlayerSkipForwardFilled aria-hidden />
      </button>
      <span className="mini-progress" style={{ width: `${duration > 0 ? (time / duration) * 100 : 0}%` }} />
    </div>
  );
}
