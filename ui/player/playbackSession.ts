// Where the user left off: what of the player is kept between runs, how a
// stored value is read back, and when the position is worth writing. Pure
// rules; playbackSessionStore.ts does the storing.
import { isUsableTrack } from '../state/libraryShape';
import { toLibraryTrack } from '../state/libraryOps';
import type { Track } from '../state/track';
import type { RepeatMode } from './advance';
import type { PlayerState } from './playerTypes';

export interface PlaybackSession {
  queue: Track[];
  index: number;
  positionSeconds: number;
  /** Shown until the player knows the length again; 0 when unknown. */
  durationSeconds: number;
  shuffle: boolean;
  repeat: RepeatMode;
  volume: number;
}

/** The stored shape carries a version so a later change of it can be told apart. */
const SESSION_VERSION = 1;

/** The position is written again once it is this far from the written one (playing, or a seek). */
export const POSITION_WRITE_STEP_SECONDS = 5;

const REPEAT_MODES: readonly RepeatMode[] = ['off', 'all', 'one'];

/**
 * What is kept of the player's state. Imported files' covers are data URLs
 * of several kilobytes each; as in the library lists, the stored queue holds
 * the program icon instead, so a long queue stays small.
 */
export function sessionOf(state: Pick<PlayerState, 'queue' | 'index' | 'time' | 'duration' | 'shuffle' | 'repeat' | 'volume'>): PlaybackSession {
  return {
    queue: state.queue.map(toLibraryTrack),
    index: state.index,
    positionSeconds: state.time,
    durationSeconds: state.duration,
    shuffle: state.shuffle,
    repeat: state.repeat,
    volume: state.volume,
  };
}

export function sessionText(session: PlaybackSession): string {
  return JSON.stringify({ version: SESSION_VERSION, ...session });
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const isFiniteAtLeastZero = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value >= 0;

/**
 * The stored session, or null when there is none or it cannot be read:
 * anything but this version's shape, a queue with an entry that is no track,
 * or an index outside the queue. Null means an empty queue; a value that is
 * only partly right is not guessed at.
 */
export function readPlaybackSession(text: string | null | undefined): PlaybackSession | null {
  if (!text) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(value) || value.version !== SESSION_VERSION) return null;
  const { queue, index, positionSeconds, durationSeconds, shuffle, repeat, volume } = value;
  if (!Array.isArray(queue) || queue.length === 0 || !queue.every(isUsableTrack)) return null;
  if (typeof index !== 'number' || !Number.isInteger(index) || index < 0 || index >= queue.length) return null;
  if (!isFiniteAtLeastZero(positionSeconds) || !isFiniteAtLeastZero(durationSeconds)) return null;
  if (typeof shuffle !== 'boolean' || !REPEAT_MODES.includes(repeat as RepeatMode)) return null;
  if (!isFiniteAtLeastZero(volume) || volume > 1) return null;
  return { queue, index, positionSeconds, durationSeconds, shuffle, repeat: repeat as RepeatMode, volume };
}

/** Whether the position has moved far enough from the written one to be written again. */
export function positionWorthWriting(writtenSeconds: number, nowSeconds: number): boolean {
  return Math.abs(nowSeconds - writtenSeconds) >= POSITION_WRITE_STEP_SECONDS;
}

/** The stored queue lost its covers; the offline list has them again. */
export function withOfflineCovers(queue: readonly Track[], offline: readonly Track[]): Track[] | null {
  const covers = new Map(offline.map((track) => [track.id, track.thumb]));
  let changed = false;
  const restored = queue.map((track) => {
    const cover = track.source === 'local' ? covers.get(track.id) : undefined;
    if (cover === undefined || cover === track.thumb) return track;
    changed = true;
    return { ...track, thumb: cover };
  });
  return changed ? restored : null;
}
