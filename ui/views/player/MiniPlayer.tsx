// The mini player of the narrow layout: the current track with its play and
// next buttons; a click anywhere else on it opens the sheet.
import { IconPlayerSkipForwardFilled } from '@tabler/icons-react';
import type { MouseEvent } from 'react';
import { usePlayer } from '../../player/PlayerProvider';
import { PlayPauseButton } from './PlayPauseButton';
import { MiniProgress } from './SeekSliders';
import { Cover } from '../Cover';
import { iconLabel } from '../iconLabel';

export function MiniPlayer({ openSheet }: { openSheet: () => void }) {
  const { current, next } = usePlayer();
  if (!current) return null;
  // Its two buttons act on playback only; anywhere else opens the sheet.
  const onClick = (event: MouseEvent) => {
    if (event.target instanceof Element && event.target.closest('button')) return;
    openSheet();
  };
  return (
    <div className="mini glass" onClick={onClick}>
      <Cover className="cover" src={current.thumb} />
      <span className="meta">
        <span className="title">{current.title}</span>
        <span className="sub">{current.artist}</span>
      </span>
      <PlayPauseButton />
      <button type="button" className="icon" {...iconLabel('Nächster Song')} onClick={next}>
        <IconPlayerSkipForwardFilled aria-hidden />
      </button>
      <MiniProgress />
    </div>
  );
}
