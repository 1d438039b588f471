import { describe, expect, it } from 'vitest';
import type { Track } from '../state/track';
import {
  enqueueListen,
  listenDueAfterSeconds,
  listenedTrack,
  listensBody,
  nextBatch,
  playedStepSeconds,
  playingNowBody,
  readListenQueue,
  withoutBatch,
  type QueuedListen,
} from './listenBrainzRules';

const youtubeTrack: Track = { id: 'dQw4w9WgXcQ', title: 'Titel', artist: 'Künstlerin', album: 'Album', thumb: '' };
const localTrack: Track = { id: 'local:abc', title: 'Datei', artist: 'Band', thumb: '', source: 'local' };

const listen = (n: number): QueuedListen => ({ listenedAt: 1_700_000_000 + n, track: listenedTrack(localTrack, 200) });

describe('when a listen is due', () => {
  it('is half the length, at most four minutes, never for tracks under 30 seconds', () => {
    const cases: Array<[number, number | null]> = [
      [0, null],
      [29.9, null],
      [30, 15],
      [200, 100],
      [480, 240],
      [3600, 240],
      [Number.NaN, null],
      [Number.POSITIVE_INFINITY, null],
    ];
    for (const [duration, due] of cases) expect(listenDueAfterSeconds(duration), String(duration)).toBe(due);
  });

  it('counts small steps forward only, not seeks or jumps back', () => {
    expect(playedStepSeconds(10, 10.5)).toBe(0.5);
    expect(playedStepSeconds(10, 60)).toBe(0);
    expect(playedStepSeconds(10, 2)).toBe(0);
    expect(playedStepSeconds(10, 10)).toBe(0);
  });
});

describe('what is sent', () => {
  it('describes a YouTube track with its address and a local one without', () => {
    expect(playingNowBody(listenedTrack(youtubeTrack, 212.4))).toEqual({
      listen_type: 'playing_now',
      payload: [
        {
          track_metadata: {
            artist_name: 'Künstlerin',
            track_name: 'Titel',
            release_name: 'Album',
            additional_info: {
              duration_ms: 212400,
              origin_url: 'https://www.youtube.com/watch?v=dQw4w9WgXcQ',
              media_player: 'KELO DEVED',
              submission_client: 'KELO DEVED',
            },
          },
        },
      ],
    });
    const body = listensBody([listen(1)]);
    expect(body.listen_type).toBe('single');
    expect(body.payload[0]).toEqual({
      listened_at: 1_700_000_001,
      track_metadata: { artist_name: 'Band', track_name: 'Datei', additional_info: { duration_ms: 200000, media_player: 'KELO DEVED', submission_client: 'KELO DEVED' } },
    });
    expect(listensBody([listen(1), listen(2)]).listen_type).toBe('import');
  });
});

describe('the queue', () => {
  it('keeps its order, goes out in batches and gives up the oldest beyond its limit', () => {
    let queue: QueuedListen[] = [];
    for (let n = 0; n < 5; n += 1) queue = enqueueListen(queue, listen(n), 4);
    expect(queue.map((l) => l.listenedAt % 100)).toEqual([1, 2, 3, 4]);
    const batch = nextBatch(queue, 3);
    expect(batch.map((l) => l.listenedAt % 100)).toEqual([1, 2, 3]);
    queue = enqueueListen(queue, listen(9), 10);
    expect(withoutBatch(queue, batch).map((l) => l.listenedAt % 100)).toEqual([4, 9]);
  });

  it('reads back what it stored and skips what is damaged', () => {
    const stored = JSON.stringify([listen(1), { listenedAt: 'x', track: {} }, null, listen(2)]);
    expect(readListenQueue(stored)).toEqual([listen(1), listen(2)]);
    for (const text of [null, '', '{', '{"a":1}', '"text"']) expect(readListenQueue(text)).toEqual([]);
  });
});
