// ListenBrainz: when a track counts as listened, what the server is sent,
// and the queue of listens still to send. Pure: no storage, no network.
import { YOUTUBE_WEB_ORIGIN } from '../catalog/endpoints';
import type { Track } from '../state/track';

/** Shorter tracks are never submitted as listens. */
export const MIN_LISTEN_TRACK_SECONDS = 30;
/** A listen is due after half the track or this long, whichever comes first. */
export const LISTEN_DUE_MAX_SECONDS = 240;
/** Listens sent in one request. */
export const LISTEN_BATCH_SIZE = 50;
/** The oldest waiting listens give way beyond this many. */
export const LISTEN_QUEUE_MAX = 1000;

const SUBMISSION_CLIENT = 'KELO DEVED';

/** Seconds of playing after which the track counts as listened; null when it never does. */
export function listenDueAfterSeconds(durationSeconds: number): number | null {
  if (!Number.isFinite(durationSeconds) || durationSeconds < MIN_LISTEN_TRACK_SECONDS) return null;
  return Math.min(durationSeconds / 2, LISTEN_DUE_MAX_SECONDS);
}

export interface ListenedTrack {
  title: string;
  artist: string;
  album?: string;
  durationSeconds: number;
  /** The track's address, for YouTube tracks. */
  originUrl?: string;
}

export interface QueuedListen {
  /** When playing began, in Unix seconds. */
  listenedAt: number;
  track: ListenedTrack;
}

export function listenedTrack(track: Track, durationSeconds: number): ListenedTrack {
  return {
    title: track.title,
    artist: track.artist,
    ...(track.album ? { album: track.album } : {}),
    durationSeconds,
    // YouTube tracks carry no source; their id is the video's.
    ...(track.source ? {} : { originUrl: `${YOUTUBE_WEB_ORIGIN}/watch?v=${encodeURIComponent(track.id)}` }),
  };
}

function trackMetadata(track: ListenedTrack) {
  return {
    artist_name: track.artist,
    track_name: track.title,
    ...(track.album ? { release_name: track.album } : {}),
    additional_info: {
      ...(track.durationSeconds > 0 ? { duration_ms: Math.round(track.durationSeconds * 1000) } : {}),
      ...(track.originUrl ? { origin_url: track.originUrl } : {}),
      media_player: SUBMISSION_CLIENT,
      submission_client: SUBMISSION_CLIENT,
    },
  };
}

export function playingNowBody(track: ListenedTrack) {
  return { listen_type: 'playing_now', payload: [{ track_metadata: trackMetadata(track) }] };
}

export function listensBody(listens: readonly QueuedListen[]) {
  return {
    listen_type: listens.length === 1 ? 'single' : 'import',
    payload: listens.map((listen) => ({ listened_at: listen.listenedAt, track_metadata: trackMetadata(listen.track) })),
  };
}

function isListen(value: unknown): value is QueuedListen {
  const listen = value as Partial<QueuedListen> | null;
  const track = listen?.track as Partial<ListenedTrack> | undefined;
  return (
    typeof listen === 'object' &&
    listen !== null &&
    Number.isInteger(listen.listenedAt) &&
    typeof track === 'object' &&
    track !== null &&
    typeof track.title === 'string' &&
    typeof track.artist === 'string' &&
    typeof track.durationSeconds === 'number' &&
    (track.album === undefined || typeof track.album === 'string') &&
    (track.originUrl === undefined || typeof track.originUrl === 'string')
  );
}

/** The stored queue; a damaged text or entry is skipped, never thrown. */
export function readListenQueue(text: string | null): QueuedListen[] {
  if (!text) return [];
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed.filter(isListen) : [];
  } catch {
    return [];
  }
}

export function enqueueListen(queue: readonly QueuedListen[], listen: QueuedListen, max = LISTEN_QUEUE_MAX): QueuedListen[] {
  const next = [...queue, listen];
  return next.length > max ? next.slice(next.length - max) : next;
}

/** The next listens to send, oldest first. */
export function nextBatch(queue: readonly QueuedListen[], size = LISTEN_BATCH_SIZE): QueuedListen[] {
  return queue.slice(0, size);
}

/** The queue without a batch that was sent (or refused for good). */
export function withoutBatch(queue: readonly QueuedListen[], batch: readonly QueuedListen[]): QueuedListen[] {
  return queue.filter((listen) => !batch.includes(listen));
}

/**
 * Seconds of a track actually played, told position by position: a step
 * forward of up to `maxStepSeconds` counts; a seek, a jump back or a long
 * gap does not.
 */
export function playedStepSeconds(previousSeconds: number, nowSeconds: number, maxStepSeconds = 2): number {
  const step = nowSeconds - previousSeconds;
  return step > 0 && step <= maxStepSeconds ? step : 0;
}
