// The shuffle and repeat switches of the player bar and the sheet; the sheet
// additionally dims them while they are off.
import { IconArrowsShuffle, IconRepeat, IconRepeatOnce } from '@tabler/icons-react';
import { usePlayer } from '../../player/PlayerProvider';
import { iconLabel } from '../iconLabel';

function stateClass(on: boolean, dimWhenOff: boolean): string {
  if (on) return 'icon accent';
  return dimWhenOff ? 'icon dim' : 'icon';
}

export function ShuffleButton({ dimWhenOff = false }: { dimWhenOff?: boolean }) {
  const { shuffle, setShuffle } = usePlayer();
  return (
    <button type="button" className={stateClass(shuffle, dimWhenOff)} {...iconLabel('Zufall')} aria-pressed={shuffle} onClick={() => setShuffle(!shuffle)}>
      <IconArrowsShuffle aria-hidden />
    </button>
  );
}

export function RepeatButton({ dimWhenOff = false }: { dimWhenOff?: boolean }) {
  const { repeat, cycleRepeat } = usePlayer();
  return (
    <button type="button" className={stateClass(repeat !== 'off', dimWhenOff)} {...iconLabel('Wiederholen')} onClick={cycleRepeat}>
      {repeat === 'one' ? <IconRepeatOnce aria-hidden /> : <IconRepeat aria-hidden />}
    </button>
  );
}
