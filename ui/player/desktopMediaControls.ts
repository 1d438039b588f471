// The desktop's media controls (media keys, the desktop's player widget), as
// the page sees them: the report of the player's state that the shell shows
// (command `media_controls_update`), and the commands the desktop sends back
// (event `kelo-media-control`). Pure: no React, no DOM, no bridge.
import type { PlayerState } from './playerTypes';

export const MEDIA_CONTROLS_UPDATE_COMMAND = 'media_controls_update';
export const MEDIA_CONTROL_EVENT = 'kelo-media-control';

/**
 * A jump of the position by more than this, against where it would have run
 * on to, is a seek. The YouTube position is read every 500 ms and may lag a
 * little while buffering; a real seek moves it further.
 */
export const SEEK_TOLERANCE_SECONDS = 1.5;

/** The arguments of `media_controls_update`; whole milliseconds, as the shell checks. */
export interface MediaControlsReport {
  trackId: string;
  title: string;
  artist: string;
  album: string;
  /**
   * Absolute address of the cover. The shell hands http(s) addresses on, and
   * makes a file of its own from the data: address of an imported track's
   * JPEG or PNG cover; it drops every other address.
   */
  coverUrl: string;
  lengthMs: number;
  positionMs: number;
  playing: boolean;
  /** The track plays in the embedded YouTube player, which never plays in a hidden page. */
  youtube: boolean;
  canGoNext: boolean;
  canGoPrevious: boolean;
  /** The position jumped (a seek or a restart) rather than running on. */
  seeked: boolean;
}

export type DesktopCommand =
  | { action: 'play' | 'pause' | 'next' | 'previous' }
  | { action: 'seek'; positionSeconds: number };

/** Largest value the shell accepts for a millisecond count (unsigned 32 bits). */
const MAX_MS = 4_294_967_295;

function wholeMs(seconds: number): number {
  if (!Number.isFinite(seconds) || seconds <= 0) return 0;
  return Math.min(Math.round(seconds * 1000), MAX_MS);
}

function absoluteAddress(address: string, pageUrl: string): string {
  try {
    return new URL(address, pageUrl).href;
  } catch {
    return '';
  }
}

type ReportedState = Pick<PlayerState, 'current' | 'queue' | 'playing' | 'time' | 'duration'>;

export function buildReport(state: ReportedState, seeked: boolean, pageUrl: string): MediaControlsReport {
  const track = state.current;
  // In a queue of one track, next and previous change nothing.
  const canMove = !!track && state.queue.length > 1;
  return {
    trackId: track?.id ?? '',
    title: track?.title ?? '',
    artist: track?.artist ?? '',
    album: track?.album ?? '',
    coverUrl: track?.thumb ? absoluteAddress(track.thumb, pageUrl) : '',
    lengthMs: track ? wholeMs(state.duration) : 0,
    positionMs: track ? wholeMs(state.time) : 0,
    playing: !!track && state.playing,
    youtube: !!track && !track.source,
    canGoNext: canMove,
    canGoPrevious: canMove,
    seeked: !!track && seeked,
  };
}

/** Whether two reports differ in more than the running position: those are worth sending. */
export function differsBeyondPosition(before: MediaControlsReport | null, after: MediaControlsReport): boolean {
  if (!before) return true;
  return (Object.keys(after) as (keyof MediaControlsReport)[]).some(
    (key) => key !== 'positionMs' && key !== 'seeked' && before[key] !== after[key],
  );
}

/** One reading of the position, with the time it was taken. */
export interface PositionSample {
  trackId: string;
  timeSeconds: number;
  playing: boolean;
  atMs: number;
}

/** Whether the position jumped between two readings of the same track. */
export function isSeek(before: PositionSample | null, after: PositionSample): boolean {
  if (!before || before.trackId !== after.trackId || !after.trackId) return false;
  const elapsedSeconds = before.playing ? Math.max(0, after.atMs - before.atMs) / 1000 : 0;
  const expected = before.timeSeconds + elapsedSeconds;
  return Math.abs(after.timeSeconds - expected) > SEEK_TOLERANCE_SECONDS;
}

/** The payload of `kelo-media-control`, or null for anything that is not one of the shell's commands. */
export function readDesktopCommand(payload: unknown): DesktopCommand | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { action, positionSeconds } = payload as Record<string, unknown>;
  switch (action) {
    case 'play':
    case 'pause':
    case 'next':
    case 'previous':
      return { action };
    case 'seek':
      return typeof positionSeconds === 'number' && Number.isFinite(positionSeconds) && positionSeconds >= 0
        ? { action, positionSeconds }
        : null;
    default:
      return null;
  }
}
