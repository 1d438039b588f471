import { describe, expect, it } from 'vitest';
import {
  cleanTitle,
  lyricsQueryOf,
  matchingRecords,
  normalizeForMatch,
  orderCandidates,
  roundedDuration,
  stripTitleSuffixes,
  type LyricsRecord,
} from './lyricsMatch';

describe('normalizeForMatch', () => {
  it.each([
    ['Beyoncé', 'beyonce'],
    ['AC/DC', 'acdc'],
    ['Ｆｕｌｌ　Ｗｉｄｔｈ ①', 'fullwidth1'],
    ['Straße', 'straße'],
    ['Гром и молния!', 'громимолния'],
    ['', ''],
  ])('%s → %s', (text, normalized) => {
    expect(normalizeForMatch(text)).toBe(normalized);
  });
});

describe('cleanTitle', () => {
  it.each([
    ['Song (Official Video)', 'Song'],
    ['Song [Official Music Video]', 'Song'],
    ['Song (feat. Someone)', 'Song (feat. Someone)'],
    ['Song (Live) [Remastered 2009]', 'Song'],
    ['Song (Radio Mix)', 'Song (Radio Mix)'],
    ['Song (Livestream)', 'Song (Livestream)'],
    ['Song (Acoustic (Bonus))', 'Song (Acoustic (Bonus))'],
    ['Artist - Song - Live at Wembley', 'Artist - Song'],
    ['Artist - Song | Lyrics', 'Artist - Song'],
    ['Artist – Song — Sped-Up', 'Artist – Song'],
    ['Artist - Song - Part Two', 'Artist - Song - Part Two'],
    ['Song Live Version', 'Song'],
    ['Song akustik-aufnahme  ', 'Song'],
    ['Song Demo-Version', 'Song'],
    ['Song Demo  -  Version', 'Song Demo'],
    ['Alive Version', 'Alive Version'],
    ['Live Version', 'Live Version'],
    ['  Song  ', 'Song'],
  ])('%s → %s', (title, cleaned) => {
    expect(cleanTitle(title)).toBe(cleaned);
  });
});

describe('stripTitleSuffixes', () => {
  // The pattern the cut follows, to compare with on titles where backtracking is cheap.
  const PATTERN = /(?:\s*(?:\([^()]*\)|\[[^[\]]*\])|\s+[-–—|]\s+[^–—|]+)+$/;
  it.each([
    ['Song (Radio Mix)', 'Song'],
    ['Song (Radio Mix) [2010]', 'Song'],
    ['Song - Radio Edit (Extended)', 'Song'],
    ['Song | Topic – B-Side', 'Song'],
    ['Song – x | y', 'Song'],
    ['(Intro) Song', '(Intro) Song'],
    ['Song (unclosed', 'Song (unclosed'],
    ['Song – x–y', 'Song – x–y'],
    ['Up-Beat', 'Up-Beat'],
    ['(Only Brackets)', ''],
    ['', ''],
  ])('%s → %s', (title, stripped) => {
    expect(stripTitleSuffixes(title)).toBe(stripped);
    expect(stripTitleSuffixes(title)).toBe(title.replace(PATTERN, '').trim());
  });

  it('stays fast on a title with many dashes that ends in another dash', () => {
    const hostile = `${'a - '.repeat(3000)}b–`;
    expect(stripTitleSuffixes(hostile)).toBe(hostile.trim());
  });
});

describe('lyricsQueryOf', () => {
  it.each([
    ['a YouTube video with artist and title', { title: 'Artist - Song (Official Video)', artist: 'Artist - Topic' }, { title: 'Song', artist: 'Artist' }],
    ['a VEVO channel', { title: 'Song (Lyrics)', artist: 'ArtistVEVO' }, { title: 'Song', artist: 'Artist' }],
    ['a channel whose first title part is another act', { title: 'Other - Song', artist: 'Label' }, { title: 'Song', artist: 'Other' }],
    ['more than two parts', { title: 'A - B - C', artist: 'X' }, { title: 'B - C', artist: 'A' }],
    ['a pipe is no artist separator', { title: 'Song | Tour', artist: 'Artist' }, { title: 'Song | Tour', artist: 'Artist' }],
    ['a local file keeps its title whole', { title: 'Intro - Song', artist: 'Lokale Datei', source: 'local' }, { title: 'Intro - Song', artist: '' }],
    ['a local file whose first part has no letters', { title: '01 - Song', artist: 'Lokale Datei', source: 'local' }, { title: '01 - Song', artist: '' }],
    ['a local file whose first part is punctuation', { title: '… - Song', artist: 'Lokale Datei', source: 'local' }, { title: 'Song', artist: '…' }],
    ['a local file whose first part is its artist', { title: 'Band - Song', artist: 'Band', source: 'local' }, { title: 'Song', artist: 'Band' }],
    ['an empty title', { title: '', artist: 'Artist' }, { title: '', artist: 'Artist' }],
  ])('%s', (_name, track, query) => {
    expect(lyricsQueryOf(track)).toEqual(query);
  });
});

const record = (over: Partial<LyricsRecord>): LyricsRecord => ({
  trackName: 'Song',
  artistName: 'Artist',
  duration: 200,
  syncedLyrics: '',
  plainLyrics: 'words',
  ...over,
});

describe('matchingRecords', () => {
  it('keeps records of the same cleaned title, an overlapping artist and some words', () => {
    const kept = [
      record({ trackName: 'Song (Remastered)' }),
      record({ artistName: 'Artist & Friends' }),
      record({ artistName: 'Art' }),
    ];
    const dropped = [record({ trackName: 'Song 2' }), record({ artistName: 'Someone Else' }), record({ plainLyrics: '' })];
    expect(matchingRecords([...kept, ...dropped], 'song', 'ARTIST')).toEqual(kept);
    expect(matchingRecords(dropped.slice(1, 2), 'Song', '')).toEqual(dropped.slice(1, 2));
  });
});

describe('orderCandidates', () => {
  const synced = (duration: number) => record({ duration, syncedLyrics: '[00:01.00]x' });
  const plain = (duration: number) => record({ duration });
  it.each([
    ['1 s plain vs 3 s synced: timing wins', [plain(201), synced(203)], [synced(203), plain(201)]],
    ['3 s synced vs 1 s plain: timing wins', [synced(197), plain(199)], [synced(197), plain(199)]],
    ['1 s plain vs 5 s synced: the closer wins', [synced(205), plain(201)], [plain(201), synced(205)]],
    ['unknown length: timing only', [plain(100), synced(300)], [synced(300), plain(100)]],
    ['equal records keep the answer order', [plain(200), record({ duration: 200, trackName: 'Song!' })], [plain(200), record({ duration: 200, trackName: 'Song!' })]],
  ])('%s', (name, input, ordered) => {
    expect(orderCandidates(input, name.startsWith('unknown') ? 0 : 200)).toEqual(ordered);
  });

  it('never fails where the comparison is inconsistent', () => {
    const mixed = [plain(200), synced(203.5), plain(207), synced(196.5), plain(190)];
    expect(orderCandidates(mixed, 200)).toHaveLength(mixed.length);
  });
});

it.each([
  [0, 0],
  [Number.NaN, 0],
  [212.4, 212],
  [212.5, 213],
])('the rounded length of %s s is %s', (seconds, rounded) => {
  expect(roundedDuration(seconds)).toBe(rounded);
});
