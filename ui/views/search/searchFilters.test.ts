import { describe, expect, it } from 'vitest';
import type { Track } from '../../state/track';
import {
  artistEntriesFor,
  catalogRowsFor,
  emptyStateText,
  localMatchesFor,
  localRowsFor,
  shownArtistEntries,
  type EmptyStateInput,
  type SearchFilter,
} from './searchFilters';

const t = (id: string, over: Partial<Track> = {}): Track => ({ id, title: id, artist: '', thumb: '', ...over });

// A YouTube Music song also found as a video, a plain song, a video, a Data API
// result and a pasted link (both of kind video).
const results = [
  t('songAlsoVid', { kind: 'song', video: true }),
  t('song', { kind: 'song' }),
  t('video', { kind: 'video' }),
  t('dataApi', { kind: 'video' }),
  t('unknownKind'),
];
const local = [t('localAudio', { source: 'local' }), t('localVideo', { source: 'local', video: true })];
const ids = (tracks: Track[]) => tracks.map((x) => x.id);

describe('filter chips', () => {
  it.each<[SearchFilter, string[], string[]]>([
    ['all', ['songAlsoVid', 'song', 'video', 'dataApi', 'unknownKind'], ['localAudio', 'localVideo']],
    ['songs', ['songAlsoVid', 'song', 'unknownKind'], ['localAudio']],
    ['videos', ['songAlsoVid', 'video', 'dataApi'], ['localVideo']],
    ['artists', [], []],
    ['offline', [], ['localAudio', 'localVideo']],
  ])('%s shows catalogue rows %j and local rows %j', (filter, catalog, localRows) => {
    expect(ids(catalogRowsFor(filter, results))).toEqual(catalog);
    expect(ids(localRowsFor(filter, local))).toEqual(localRows);
  });

  it('shows at most five artists under "all", all under "artists", none elsewhere', () => {
    const seven = [1, 2, 3, 4, 5, 6, 7];
    expect(shownArtistEntries('all', seven)).toEqual([1, 2, 3, 4, 5]);
    expect(shownArtistEntries('artists', seven)).toEqual(seven);
    expect(shownArtistEntries('songs', seven)).toEqual([]);
    expect(shownArtistEntries('offline', seven)).toEqual([]);
  });
});

describe('local matches', () => {
  const offline = [t('a', { title: 'Dancing Queen', artist: 'ABBA', album: 'Arrival' }), t('b', { title: 'Other', artist: 'Cher' })];
  it.each([
    ['queen', ['a']],
    ['  ARRIVAL ', ['a']],
    ['cher', ['b']],
    ['   ', []],
    ['', []],
  ])('%j matches %j', (text, expected) => {
    expect(ids(localMatchesFor(text, offline))).toEqual(expected);
  });
});

describe('artist entries', () => {
  it('lists hits in their order with their groups, then leftover groups with query matches first', () => {
    const localMatch = t('l1', { artist: 'Zed' });
    const found = [
      t('r1', { artist: 'Other' }),
      t('r2', { artists: ['ABBA - Topic'], artist: 'ABBA - Topic' }),
      t('r3', { artist: 'Abbacadabra' }),
    ];
    const hits = [
      { id: 'UCnomatch', name: 'Nobody' },
      { id: 'UCabba', name: 'ABBA', image: 'https://x/abba.jpg' },
    ];
    const entries = artistEntriesFor(hits, [localMatch], found, 'abba');
    expect(entries.map((e) => [e.name, ids(e.tracks), e.hit?.id ?? null])).toEqual([
      ['Nobody', [], 'UCnomatch'],
      ['ABBA', ['r2'], 'UCabba'],
      ['Abbacadabra', ['r3'], null],
      ['Zed', ['l1'], null],
      ['Other', ['r1'], null],
    ]);
  });
});

describe('empty state', () => {
  const base: EmptyStateInput = {
    searching: false,
    error: '',
    searched: true,
    filter: 'all',
    catalogRowCount: 0,
    localRowCount: 0,
    artistEntryCount: 0,
    artistsFailed: false,
  };
  it.each<[string, Partial<EmptyStateInput>, string | null]>([
    ['a search without any hit', {}, 'Keine Treffer für diesen Filter.'],
    ['a rebuilt view under "all" before any search', { searched: false }, null],
    ['"offline" before any search without local match', { searched: false, filter: 'offline' }, 'Keine Treffer für diesen Filter.'],
    ['while searching', { searching: true }, null],
    ['with an error line', { error: 'kaputt' }, null],
    ['with catalogue rows', { catalogRowCount: 1 }, null],
    ['with local rows', { localRowCount: 2 }, null],
    ['"all" with artist entries', { artistEntryCount: 1 }, null],
    ['"artists" with artist entries', { filter: 'artists', artistEntryCount: 1 }, null],
    ['"songs" with only artist entries', { filter: 'songs', artistEntryCount: 3 }, 'Keine Treffer für diesen Filter.'],
    ['"artists" after a failed artist search', { filter: 'artists', artistsFailed: true }, 'Künstlerdaten sind gerade nicht erreichbar.'],
    ['"all" after a failed artist search', { artistsFailed: true }, 'Keine Treffer für diesen Filter.'],
  ])('%s', (_name, over, expected) => {
    expect(emptyStateText({ ...base, ...over })).toBe(expected);
  });
});
