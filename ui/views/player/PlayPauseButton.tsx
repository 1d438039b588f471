// The one play/pause control of every player surface: its label and icon
// follow the engine's `playing`, a press calls `toggle`.
import { IconPlayerPauseFilled, IconPlayerPlayFilled } from '@tabler/icons-react';
import { usePlayer } from '../../player/PlayerProvider';
import { iconLabel } from '../iconLabel';

export function PlayPauseButton({ className = 'icon' }: { className?: string }) {
  const { playing, toggle } = usePlayer();
  return (
    <button type="button" className={className} {...iconLabel(playing ? 'Pause' : 'Abspielen')} onClick={toggle}>
      {playing ? <IconPlayerPauseFilled aria-hidden /> : <IconPlayerPlayFilled aria-hidden />}
    </button>
  );
}
