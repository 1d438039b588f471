// How the embedded player's events turn into player state. Pure: the adapter
// feeds raw codes in, the engine applies what comes out.
import { EMBED_AUTOPLAY_BLOCKED, EMBED_FORBIDDEN, EMBED_LOAD_FAILED } from './playerMessages';

/** Published player states of the IFrame API. */
export const YT_STATE = { unstarted: -1, ended: 0, playing: 1, paused: 2, buffering: 3, cued: 5 } as const;

/** Error codes meaning the video's owner forbids embedded playback. */
const EMBED_FORBIDDEN_CODES = new Set([101, 150]);

export type YouTubeEffect =
  | { kind: 'playing' }
  | { kind: 'paused' }
  | { kind: 'ended' }
  | { kind: 'error'; message: string }
  | { kind: 'autoplayBlocked'; message: string }
  | { kind: 'none' };

export function effectOfStateChange(code: number): YouTubeEffect {
  switch (code) {
    case YT_STATE.playing:
      return { kind: 'playing' };
    case YT_STATE.paused:
      return { kind: 'paused' };
    case YT_STATE.ended:
      return { kind: 'ended' };
    default:
      return { kind: 'none' };
  }
}

export function effectOfError(code: number): YouTubeEffect {
  return { kind: 'error', message: EMBED_FORBIDDEN_CODES.has(code) ? EMBED_FORBIDDEN : EMBED_LOAD_FAILED };
}

export const AUTOPLAY_BLOCKED_EFFECT: YouTubeEffect = { kind: 'autoplayBlocked', message: EMBED_AUTOPLAY_BLOCKED };
