import { describe, expect, it } from 'vitest';
import {
  addTo,
  createPlaylist,
  favouriteCheck,
  isFav,
  randomId,
  recordTrackStart,
  removeFrom,
  removePlaylist,
  toggleFav,
} from './libraryOps';
import type { Playlist, Track } from './track';

const track = (id: string, extra: Partial<Track> = {}): Track => ({
  id,
  title: `Titel ${id}`,
  artist: 'Künstler',
  thumb: `https://i.ytimg.com/vi/${id}/hqdefault.jpg`,
  ...extra,
});
const localTrack = track('local:' + 'a'.repeat(64), {
  source: 'local',
  thumb: 'data:image/jpeg;base64,/9j/4AAQ',
  video: false,
});
const ids = (tracks: readonly Track[]) => tracks.map((t) => t.id);
const many = (count: number, prefix = 't') => Array.from({ length: count }, (_, i) => track(`${prefix}${i}`));

describe('favourites', () => {
  it.each([
    ['adds a new favourite first', [track('a'), track('b')], track('c'), ['c', 'a', 'b']],
    ['removes an existing favourite wherever it stands', [track('a'), track('b'), track('c')], track('b'), ['a', 'c']],
    ['removes every copy of a duplicated id', [track('a'), track('b'), track('a')], track('a'), ['b']],
  ])('%s', (_name, favs, toggled, expected) => {
    expect(ids(toggleFav(favs, toggled))).toEqual(expected);
  });

  it.each([
    ['a favourite', [track('a'), track('b')], 'b', true],
    ['a track not among them', [track('a'), track('b')], 'c', false],
    ['no favourites at all', [], 'a', false],
    ['an id differing only in case', [track('abc')], 'ABC', false],
    ['an imported track by its id, whatever its record holds', [toggleFav([], localTrack)[0]], localTrack.id, true],
  ])('the favourite check answers as isFav for %s', (_name, favs, id, expected) => {
    const asked = { ...track(id), thumb: 'data:image/jpeg;base64,AAAA' };
    expect(favouriteCheck(favs)(asked)).toBe(expected);
    expect(isFav(favs, asked)).toBe(expected);
  });

  it('puts a favourite that is removed and added again first, whatever its former place', () => {
    const favs = [track('a'), track('b'), track('c')];
    const removed = toggleFav(favs, track('c'));
    expect(ids(toggleFav(removed, track('c')))).toEqual(['c', 'a', 'b']);
  });
});

describe('history', () => {
  it.each([
    ['a new track goes first', many(3), track('new'), ['new', 't0', 't1', 't2']],
    ['a restarted track moves to the front without a duplicate', many(3), track('t2'), ['t2', 't0', 't1']],
    ['with 40 entries a new track drops the oldest', many(40), track('new'), ['new', ...ids(many(39))]],
    ['a longer history (taken over by sync) is cut to 40 at the next start', many(60), track('t59'), ['t59', ...ids(many(39))]],
  ])('%s', (_name, recent, started, expected) => {
    expect(ids(recordTrackStart(recent, started))).toEqual(expected);
  });

  it('keeps the newest record of a restarted track', () => {
    const renamed = track('t1', { title: 'Neuer Titel' });
    expect(recordTrackStart(many(3), renamed)[0]).toEqual(renamed);
  });
});

describe('playlists', () => {
  const lists: Playlist[] = [
    { id: 'p1', name: 'Eins', tracks: [track('a')] },
    { id: 'p2', name: 'Zwei', tracks: [] },
  ];

  it.each([
    ['appends to the named playlist', 'p1', track('b'), [['a', 'b'], []]],
    ['leaves a playlist that already holds the track unchanged', 'p1', track('a'), [['a'], []]],
    ['lets the same track be in another playlist', 'p2', track('a'), [['a'], ['a']]],
    ['ignores an unknown playlist id', 'nope', track('b'), [['a'], []]],
  ])('addTo %s', (_name, playlistId, added, expected) => {
    expect(addTo(lists, playlistId, added).map((p) => ids(p.tracks))).toEqual(expected);
  });

  it('addTo twice leaves one copy', () => {
    const once = addTo(lists, 'p2', track('x'));
    expect(addTo(once, 'p2', track('x'))[1].tracks).toEqual([track('x')]);
  });

  it.each([
    ['with a track holds that one track', track('a'), ['a']],
    ['without a track is empty', undefined, []],
  ])('createPlaylist %s, appended after the others', (_name, first, expected) => {
    const result = createPlaylist(lists, 'Neu', first, 'abcd1234');
    expect(result.slice(0, 2)).toEqual(lists);
    expect(result[2]).toEqual({ id: 'abcd1234', name: 'Neu', tracks: first ? [track('a')] : [] });
    expect(ids(result[2].tracks)).toEqual(expected);
  });

  it('allows two playlists of the same name', () => {
    const result = createPlaylist(createPlaylist([], 'Mix', undefined), 'Mix', undefined);
    expect(result.map((p) => p.name)).toEqual(['Mix', 'Mix']);
    expect(result[0].id).not.toBe(result[1].id);
  });

  it('removePlaylist removes every playlist with the id', () => {
    const dup = [...lists, { id: 'p1', name: 'Kopie', tracks: [] }];
    expect(removePlaylist(dup, 'p1').map((p) => p.id)).toEqual(['p2']);
  });

  it('removeFrom removes the track only from the named playlist', () => {
    const both = addTo(lists, 'p2', track('a'));
    expect(removeFrom(both, 'p1', 'a').map((p) => ids(p.tracks))).toEqual([[], ['a']]);
  });
});

describe('imported tracks in library lists', () => {
  const stored = { ...localTrack, thumb: '/favicon.svg' };
  it.each([
    ['favourites', () => toggleFav([], localTrack)[0]],
    ['history', () => recordTrackStart([], localTrack)[0]],
    ['a playlist by addTo', () => addTo([{ id: 'p', name: 'P', tracks: [] }], 'p', localTrack)[0].tracks[0]],
    ['a new playlist', () => createPlaylist([], 'P', localTrack)[0].tracks[0]],
  ])('enter %s with the program icon instead of the cover', (_name, entered) => {
    expect(entered()).toEqual(stored);
  });

  it('keeps the artwork of YouTube tracks', () => {
    expect(toggleFav([], track('a'))[0]).toEqual(track('a'));
  });
});

describe('randomId', () => {
  it('gives eight characters of 0-9 and a-z', () => {
    for (let i = 0; i < 50; i++) expect(randomId()).toMatch(/^[0-9a-z]{8}$/);
  });

  it('skips bytes that would favour some characters', () => {
    // 252..255 would map to 0-3 a second time; they must be skipped.
    const bytes = [255, 252, 0, 35, 36, 251, 10, 1, 2, 3];
    const id = randomId((n) => Uint8Array.from({ length: n }, (_, i) => bytes[i % bytes.length]));
    expect(id).toBe('0z0z' + 'a123');
  });
});
