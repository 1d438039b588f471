import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Track } from '../../state/track';
import { createSearchRunner, SEARCH_TIMEOUT_TEXT, type SearchRunnerDeps, type SearchViewState } from './searchRunner';

const t = (id: string): Track => ({ id, title: id, artist: 'A', thumb: '' });

interface Pending<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}
function pending<T>(): Pending<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function harness(over: Partial<SearchRunnerDeps> = {}) {
  let state: SearchViewState = { results: [], artistHits: [], searching: false, searched: false, error: '', artistsFailed: false };
  const trackCalls: Pending<Track[]>[] = [];
  const artistCalls: Pending<{ id: string; name: string }[]>[] = [];
  const stored: { results: Array<[string, Track[]]>; hits: unknown[] } = { results: [], hits: [] };
  const played: Array<[Track[], number]> = [];
  const deps: SearchRunnerDeps = {
    parseYouTubeLink: () => null,
    hasDataApiKey: () => false,
    searchDataApi: vi.fn(),
    searchSongsAndVideos: () => {
      const p = pending<Track[]>();
      trackCalls.push(p);
      return p.promise;
    },
    searchArtists: () => {
      const p = pending<{ id: string; name: string }[]>();
      artistCalls.push(p);
      return p.promise;
    },
    catalogErrorText: (error) => (error instanceof Error && error.message === 'QUOTA' ? 'Limit' : String((error as Error).message)),
    playList: (tracks, index) => played.push([tracks, index]),
    storedLinkTrack: (linked) => linked,
    storeSearchResults: (text, results) => stored.results.push([text, results]),
    storeArtistHits: (hits) => stored.hits.push(hits),
    update: (patch) => {
      state = { ...state, ...patch };
    },
    ...over,
  };
  return { runner: createSearchRunner(deps), state: () => state, trackCalls, artistCalls, stored, played };
}

const flush = () => new Promise<void>((r) => setTimeout(r, 0));

describe('search runner', () => {
  it('never shows the late answer of an older search', async () => {
    const h = harness();
    const first = h.runner.run('abba');
    const second = h.runner.run('queen');
    h.trackCalls[1].resolve([t('queen')]);
    h.artistCalls[1].resolve([]);
    await second;
    h.trackCalls[0].resolve([t('abba')]);
    h.artistCalls[0].resolve([{ id: 'UCx', name: 'ABBA' }]);
    await first;
    expect(h.state().results.map((x) => x.id)).toEqual(['queen']);
    expect(h.state().artistHits).toEqual([]);
    expect(h.stored.results).toEqual([['queen', [t('queen')]]]);
    expect(h.stored.hits).toEqual([[]]);
    expect(h.state().searching).toBe(false);
  });

  it('hides a track-search failure when artists were found, and shows it otherwise', async () => {
    const withArtists = harness();
    const run1 = withArtists.runner.run(' abba ');
    withArtists.trackCalls[0].reject(new Error('kaputt'));
    withArtists.artistCalls[0].resolve([{ id: 'UCx', name: 'ABBA' }]);
    await run1;
    expect(withArtists.state()).toMatchObject({ error: '', results: [], artistHits: [{ id: 'UCx', name: 'ABBA' }], searching: false });
    expect(withArtists.stored.results).toEqual([[' abba ', []]]);

    const without = harness();
    const run2 = without.runner.run('abba');
    without.trackCalls[0].reject(new Error('QUOTA'));
    without.artistCalls[0].reject(new Error('down'));
    await run2;
    expect(without.state()).toMatchObject({ error: 'Limit', artistsFailed: true, searching: false });
    expect(without.stored.results).toEqual([]);
  });

  it('plays a pasted link at once and stores nothing', async () => {
    const link = t('dQw4w9WgXcQ');
    const h = harness({ parseYouTubeLink: (text) => (text.includes('watch') ? link : null) });
    await h.runner.run('https://www.youtube.com/watch?v=dQw4w9WgXcQ');
    expect(h.played).toEqual([[[link], 0]]);
    expect(h.state()).toMatchObject({ results: [link], searching: false, searched: true });
    expect(h.trackCalls).toHaveLength(0);
    expect(h.stored).toEqual({ results: [], hits: [] });
  });

  it('uses the Data API search with the cancellation signal when a key is stored', async () => {
    const signals: AbortSignal[] = [];
    const h = harness({
      hasDataApiKey: () => true,
      searchDataApi: (_q, signal) => {
        signals.push(signal);
        return new Promise(() => {});
      },
    });
    void h.runner.run('abba');
    await flush();
    h.runner.cancel();
    expect(signals).toHaveLength(1);
    expect(signals[0].aborted).toBe(true);
    expect(h.trackCalls).toHaveLength(0);
  });

  describe('with fake timers', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it('gives up after ten seconds and ignores the answers that come later', async () => {
      const h = harness();
      const run = h.runner.run('abba');
      await vi.advanceTimersByTimeAsync(9_999);
      expect(h.state()).toMatchObject({ searching: true, error: '' });
      await vi.advanceTimersByTimeAsync(1);
      expect(h.state()).toMatchObject({ searching: false, error: SEARCH_TIMEOUT_TEXT });
      h.trackCalls[0].resolve([t('late')]);
      h.artistCalls[0].resolve([{ id: 'UCx', name: 'Late' }]);
      await run;
      expect(h.state()).toMatchObject({ results: [], artistHits: [], error: SEARCH_TIMEOUT_TEXT });
      expect(h.stored).toEqual({ results: [], hits: [] });
    });

    it('does not time out a search that was replaced', async () => {
      const h = harness();
      void h.runner.run('abba');
      await vi.advanceTimersByTimeAsync(5_000);
      const second = h.runner.run('queen');
      h.trackCalls[1].resolve([t('q')]);
      h.artistCalls[1].resolve([]);
      await second;
      await vi.advanceTimersByTimeAsync(20_000);
      expect(h.state().error).toBe('');
      expect(h.state().results.map((x) => x.id)).toEqual(['q']);
    });
  });
});
