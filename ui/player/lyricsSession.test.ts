import { describe, expect, it, vi } from 'vitest';
import type { LyricsRecord } from './lyricsMatch';
import { lrclibSearchUrl, type LyricsFetch } from './lyricsSearch';
import { LyricsSession, type LyricsSearchState } from './lyricsSession';

const BASE = 'https://lrclib.net/api/search';

const record = (over: Partial<LyricsRecord> = {}) => ({
  trackName: 'Song',
  artistName: 'Artist',
  duration: 200,
  syncedLyrics: '',
  plainLyrics: 'la la',
  ...over,
});

interface PendingRequest {
  url: string;
  signal: AbortSignal;
  answer(value: unknown): void;
  fail(error: unknown): void;
}

function fakeService() {
  const requests: PendingRequest[] = [];
  const fetchAnswer: LyricsFetch = (url, signal) =>
    new Promise((resolve, reject) => {
      signal.addEventListener('abort', () => reject(signal.reason));
      requests.push({ url, signal, answer: resolve, fail: reject });
    });
  const states: LyricsSearchState[] = [];
  const session = new LyricsSession(fetchAnswer, (state) => states.push(state));
  return { requests, states, session, last: () => states.at(-1) };
}

describe('LyricsSession', () => {
  it('asks for the title and artist as a form query and chooses the first candidate', async () => {
    const { requests, session, last } = fakeService();
    session.search({ title: 'Song & Dance', artist: 'Ärzte Band' }, 200);
    expect(last()).toEqual({ record: null, status: 'Songtext wird gesucht …' });
    expect(requests.map((r) => r.url)).toEqual([`${BASE}?track_name=Song+%26+Dance&artist_name=%C3%84rzte+Band`]);
    requests[0].answer([record({ trackName: 'Song & Dance', artistName: 'Die Ärzte Band', syncedLyrics: '[00:01.00]x' })]);
    await vi.waitFor(() => expect(last()?.status).toBe(''));
    expect(last()?.record?.artistName).toBe('Die Ärzte Band');
  });

  it('leaves the artist out when there is none', () => {
    expect(lrclibSearchUrl('Song', '', BASE)).toBe(`${BASE}?track_name=Song`);
  });

  it('searches the stripped title when the first answer has no candidate', async () => {
    const { requests, session, last } = fakeService();
    session.search({ title: 'Song (Radio Mix)', artist: 'Artist' }, 0);
    requests[0].answer([record({ trackName: 'Other' })]);
    await vi.waitFor(() => expect(requests).toHaveLength(2));
    expect(new URL(requests[1].url).searchParams.get('track_name')).toBe('Song');
    requests[1].answer([record()]);
    await vi.waitFor(() => expect(last()).toEqual({ record: record(), status: '' }));
  });

  it.each([
    ['no candidate after both searches', [[], []], 'Kein passender Songtext gefunden.'],
    ['an answer that is not a list', [{ error: 'x' }], 'Songtexte sind gerade nicht erreichbar.'],
    ['a failed request', [new Error('503')], 'Songtexte sind gerade nicht erreichbar.'],
  ])('%s', async (_name, answers, status) => {
    const { requests, session, last } = fakeService();
    session.search({ title: 'Song (Live Mix)', artist: '' }, 0);
    for (const [i, answer] of answers.entries()) {
      await vi.waitFor(() => expect(requests.length).toBeGreaterThan(i));
      if (answer instanceof Error) requests[i].fail(answer);
      else requests[i].answer(answer);
    }
    await vi.waitFor(() => expect(last()).toEqual({ record: null, status }));
  });

  it('drops the answer of a search replaced by a newer one', async () => {
    const { requests, states, session, last } = fakeService();
    session.search({ title: 'Song', artist: 'Artist' }, 0);
    session.search({ title: 'Song', artist: 'Artist' }, 200);
    expect(requests[0].signal.aborted).toBe(true);
    requests[0].answer([record({ plainLyrics: 'old' })]);
    requests[1].answer([record({ plainLyrics: 'new' })]);
    await vi.waitFor(() => expect(last()?.record?.plainLyrics).toBe('new'));
    expect(states.some((state) => state.record?.plainLyrics === 'old')).toBe(false);
  });

  it('starts no search for an empty title and keeps searching', () => {
    const { requests, session, last } = fakeService();
    session.search({ title: '', artist: 'Artist' }, 200);
    expect(requests).toEqual([]);
    expect(last()).toEqual({ record: null, status: 'Songtext wird gesucht …' });
  });

  it('ends with the running request cancelled and nothing applied', async () => {
    const { requests, states, session } = fakeService();
    session.search({ title: 'Song', artist: '' }, 0);
    session.end();
    expect(requests[0].signal.aborted).toBe(true);
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(states).toHaveLength(1);
  });
});
