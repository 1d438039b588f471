// The queue rules of the player: where a move goes, when a track restarts in
// place and when playback stops. Pure, so every rule is checked without a
// media element.

export type RepeatMode = 'off' | 'all' | 'one';

export interface QueuePosition {
  queueLength: number;
  index: number;
  shuffle: boolean;
  repeat: RepeatMode;
}

/** What the engine does after a move was asked for. */
export type AdvanceDecision =
  | { kind: 'none' }
  /** The current track plays again from 0; the index stays. */
  | { kind: 'restart' }
  /** The last track ended with repeat off: it stays current, not playing. */
  | { kind: 'stop' }
  | { kind: 'move'; index: number };

/** A uniform draw from 0 to below 1, as Math.random gives. */
export type RandomSource = () => number;

/**
 * step is +1 or -1; ended is true only when a track played to its end.
 */
export function planAdvance(position: QueuePosition, step: 1 | -1, ended: boolean, random: RandomSource = Math.random): AdvanceDecision {
  const { queueLength, index, shuffle, repeat } = position;
  if (queueLength === 0) return { kind: 'none' };
  if (ended && (repeat === 'one' || (repeat === 'all' && queueLength === 1))) return { kind: 'restart' };

  let target: number;
  if (shuffle && queueLength > 1) {
    do {
      target = Math.min(queueLength - 1, Math.floor(random() * queueLength));
    } while (target === index);
  } else {
    target = index + step;
  }

  if (target > queueLength - 1) {
    if (repeat === 'all' || !ended) target = 0;
    else return { kind: 'stop' };
  }
  if (target < 0) target = queueLength - 1;
  if (target === index) return { kind: 'none' };
  return { kind: 'move', index: target };
}

/** Above this position, "previous" restarts the track instead of moving back. */
export const PREV_RESTART_AFTER_SECONDS = 3;

export function prevRestartsTrack(timeSeconds: number): boolean {
  return timeSeconds > PREV_RESTART_AFTER_SECONDS;
}

const REPEAT_CYCLE: Record<RepeatMode, RepeatMode> = { off: 'all', all: 'one', one: 'off' };

export function nextRepeatMode(mode: RepeatMode): RepeatMode {
  return REPEAT_CYCLE[mode] ?? 'off';
}
