// The tracks after the current one, with their positions in the queue (a
// queue may hold the same track twice, so the position names the row).
import type { Track } from '../../state/track';

export interface QueuedTrack {
  track: Track;
  position: number;
}

/** Up to `limit` tracks after `index`; all of them without a limit. */
export function followingTracks(queue: readonly Track[], index: number, limit = Number.POSITIVE_INFINITY): QueuedTrack[] {
  const start = index + 1;
  const end = Math.min(queue.length, start + limit);
  const following: QueuedTrack[] = [];
  for (let position = start; position < end; position += 1) following.push({ track: queue[position], position });
  return following;
}

/** The sheet shows at most this many of the following tracks. */
export const SHEET_UP_NEXT_LIMIT = 20;
