import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ArtistPage } from '../../catalog/artistPage';
import type { Track } from '../../state/track';
import { ARTIST_LOAD_TIMEOUT_MS, startArtistLoad } from './artistLoader';
import { artistPicture, artistTracks, mergeById } from './artistModel';
import type { PageCatalog } from './pageCatalog';

const track = (id: string, artist: string, extra: Partial<Track> = {}): Track => ({ id, title: id, artist, thumb: `/${id}.jpg`, ...extra });

describe('the tracks of a profile', () => {
  it('merges by id: first place, last record', () => {
    const merged = mergeById([track('a', 'X'), track('b', 'X'), track('a', 'X', { title: 'later' })]);
    expect(merged.map((t) => [t.id, t.title])).toEqual([
      ['a', 'later'],
      ['b', 'b'],
    ]);
  });

  it.each<[string, string, ArtistPage | null, Track[], Track[], Track[], string[]]>([
    [
      'a seed track of the profile stands at the profile position with the seed record',
      'Queen',
      { tracks: [track('p1', 'Queen'), track('p2', 'Queen')] },
      [track('p2', 'Queen', { title: 'aus der Suche' }), track('s1', 'Queen')],
      [],
      [],
      ['p1', 'p2:aus der Suche', 's1'],
    ],
    [
      'imported tracks of the artist follow; one whose artist only contains the name does not',
      'Queen',
      { tracks: [track('p1', 'Queen')] },
      [],
      [track('local:1', 'Queen', { source: 'local' }), track('local:2', 'Queen & Friends', { source: 'local' })],
      [],
      ['p1', 'local:1'],
    ],
    [
      'fallback tracks by "Name - Topic" count, others do not',
      'Queen',
      null,
      [],
      [],
      [track('f1', 'Queen - Topic'), track('f2', 'Adele'), track('f3', 'QUEENvevo')],
      ['f1', 'f3'],
    ],
    [
      'the name "Lokale Datei" matches no imported track',
      'Lokale Datei',
      null,
      [],
      [track('local:1', 'Lokale Datei', { source: 'local' })],
      [],
      [],
    ],
  ])('%s', (_case, name, profile, seed, offline, fallback, expected) => {
    const shown = artistTracks(name, profile, seed, offline, fallback).map((t) => (t.title === t.id ? t.id : `${t.id}:${t.title}`));
    expect(shown).toEqual(expected);
  });
});

describe('the picture', () => {
  const tracks = [track('a', 'X')];
  it.each<[string, Parameters<typeof artistPicture>, string | undefined]>([
    ['the profile image first', [{ image: '/p.jpg', tracks: [] }, { id: 'UC1', name: 'X', image: '/h.jpg' }, tracks, undefined], '/p.jpg'],
    ['then the hit image', [{ tracks: [] }, { id: 'UC1', name: 'X', image: '/h.jpg' }, tracks, undefined], '/h.jpg'],
    ['then the first track cover', [null, undefined, tracks, undefined], '/a.jpg'],
    ['none once it failed', [null, undefined, tracks, '/a.jpg'], undefined],
    ['another address after a failure', [{ image: '/p.jpg', tracks: [] }, undefined, tracks, '/a.jpg'], '/p.jpg'],
    ['none at all', [null, undefined, [], undefined], undefined],
  ])('%s', (_case, args, picture) => {
    expect(artistPicture(...args)).toBe(picture);
  });
});

describe('loading a profile', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function catalog(profile: () => Promise<ArtistPage | null>, search: () => Promise<Track[]> = async () => [], dataApiKey = false) {
    const calls = { songsAndVideos: 0, dataApi: [] as AbortSignal[] };
    const value: PageCatalog = {
      hasDataApiKey: () => dataApiKey,
      loadArtistPage: profile,
      searchSongsAndVideos: () => {
        calls.songsAndVideos++;
        return search();
      },
      searchDataApi: (_q, signal) => {
        calls.dataApi.push(signal);
        return search();
      },
    };
    return { value, calls };
  }

  function run(c: PageCatalog) {
    const seen = { status: [] as string[], profile: undefined as ArtistPage | null | undefined, fallback: undefined as Track[] | undefined };
    const cancel = startArtistLoad(c, 'Queen', undefined, {
      setStatus: (text) => seen.status.push(text),
      setProfile: (profile) => (seen.profile = profile),
      setFallback: (tracks) => (seen.fallback = tracks),
    });
    return { seen, cancel };
  }

  it('makes no search when the profile has tracks', async () => {
    const c = catalog(async () => ({ tracks: [track('p', 'Queen')] }));
    const { seen } = run(c.value);
    await vi.runAllTimersAsync();
    expect(seen.status).toEqual(['Weitere Titel werden geladen …', '']);
    expect(c.calls.songsAndVideos).toBe(0);
    expect(seen.fallback).toBeUndefined();
  });

  it.each([
    ['a profile without tracks', async () => ({ tracks: [] })],
    ['no profile', async () => null],
    ['a failed profile', async () => Promise.reject(new Error('down'))],
  ])('searches after %s', async (_case, profile) => {
    const c = catalog(profile, async () => [track('f', 'Queen')]);
    const { seen } = run(c.value);
    await vi.runAllTimersAsync();
    expect(c.calls.songsAndVideos).toBe(1);
    expect(seen.fallback?.map((t) => t.id)).toEqual(['f']);
    expect(seen.status.at(-1)).toBe('');
  });

  it('reports a failed search', async () => {
    const { seen } = run(catalog(async () => null, async () => Promise.reject(new Error('down'))).value);
    await vi.runAllTimersAsync();
    expect(seen.status).toEqual(['Weitere Titel werden geladen …', 'Weitere Titel konnten gerade nicht geladen werden.']);
  });

  it('gives up after 18 seconds, stops the Data API search, and ignores later answers', async () => {
    let answer!: (tracks: Track[]) => void;
    const c = catalog(async () => null, () => new Promise((resolve) => (answer = resolve)), true);
    const { seen } = run(c.value);
    await vi.advanceTimersByTimeAsync(ARTIST_LOAD_TIMEOUT_MS - 1);
    expect(seen.status).toEqual(['Weitere Titel werden geladen …']);
    await vi.advanceTimersByTimeAsync(1);
    expect(seen.status.at(-1)).toBe('Weitere Titel konnten gerade nicht geladen werden.');
    expect(c.calls.dataApi[0].aborted).toBe(true);
    answer([track('late', 'Queen')]);
    await vi.runAllTimersAsync();
    expect(seen.fallback).toBeUndefined();
    expect(seen.status.at(-1)).toBe('Weitere Titel konnten gerade nicht geladen werden.');
  });

  it('applies nothing once cancelled', async () => {
    let give!: (page: ArtistPage) => void;
    const { seen, cancel } = run(catalog(() => new Promise((resolve) => (give = resolve))).value);
    cancel();
    give({ tracks: [track('p', 'Queen')] });
    await vi.runAllTimersAsync();
    expect(seen.profile).toBeUndefined();
    expect(seen.status).toEqual(['Weitere Titel werden geladen …']);
  });
});
