// The player engine as the views see it. Views read these members and call
// these operations; only the engine writes the state.
import type { Track } from '../state/track';
import type { RepeatMode } from './advance';

export type { RepeatMode } from './advance';

export interface PlayerState {
  /** The tracks to play, in order. */
  queue: Track[];
  /** Position of the current track in `queue`. */
  index: number;
  /** `queue[index]` when that exists, else null. */
  current: Track | null;
  /** Whether sound is playing, as the two players report it. */
  playing: boolean;
  /** Playback position of the current track, in seconds. */
  time: number;
  /** Length of the current track in seconds; 0 while unknown. */
  duration: number;
  shuffle: boolean;
  repeat: RepeatMode;
  /** The error line; empty when there is none. */
  error: string;
  /** 0 to 1, for both players. */
  volume: number;
}

export interface PlayerOperations {
  /** Replaces the queue and plays the track at `startIndex`. */
  playList(tracks: Track[], startIndex: number): void;
  /** Pauses or resumes. */
  toggle(): void;
  next(): void;
  /** Restarts the current track after 3 s, else moves to the previous one. */
  prev(): void;
  seek(positionSeconds: number): void;
  setShuffle(on: boolean): void;
  /** off → all → one → off. */
  cycleRepeat(): void;
  setVolume(volume: number): void;
  /** The element in which an imported video is shown; null unbinds it. */
  bindVideoSlot(slot: HTMLElement | null): void;
  /**
   * Lets the user pick the audio output of the media element. Present only
   * when the webview can pick and route an output and the current track has a
   * `source`. Rejects when picking or routing fails.
   */
  chooseOutput?: () => Promise<void>;
}

/** The whole engine object. */
export type Player = PlayerState & PlayerOperations;

/** Position and length change several times a second; they are read apart. */
export type PlayerProgress = Pick<PlayerState, 'time' | 'duration'>;

/** Everything but position and length: what most views read. */
export type PlayerControls = Omit<Player, 'time' | 'duration'>;

