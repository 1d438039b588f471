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
  VERSION_WORDS,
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

  it('gives the plain result on a title with many dashes that ends in another dash', () => {
    const hostile = `${'a - '.repeat(3000)}b–`;
    expect(stripTitleSuffixes(hostile)).toBe(hostile.trim());
  });
});

// The title rules as plain patterns: the reading they must keep. Each costs
// time quadratic in a run of white space (some worse), so they are only run
// here, on titles short enough for that not to matter.
const patternRules = {
  cleanTitle(title: string): string {
    let text = title.replace(/\s*(?:\([^()]*\)|\[[^[\]]*\])/g, (group) => (VERSION_WORDS.test(group) ? '' : group));
    let last: RegExpExecArray | null = null;
    for (const match of text.matchAll(/\s+[-–—|]\s+/g)) last = match;
    if (last && VERSION_WORDS.test(text.slice(last.index + last[0].length))) text = text.slice(0, last.index);
    return text.replace(/\s+(?:live|acoustic|akustik|unplugged|demo|instrumental)[ -]+(?:version|aufnahme)\s*$/i, '').trim();
  },
  stripTitleSuffixes: (title: string) => title.replace(/(?:\s*(?:\([^()]*\)|\[[^[\]]*\])|\s+[-–—|]\s+[^–—|]+)+$/, '').trim(),
  query(track: { title: string; artist: string; source?: string }) {
    let artist = track.artist === 'Lokale Datei' ? '' : track.artist;
    const topic = /\s+-\s+topic$/i;
    artist = (topic.test(artist) ? artist.replace(topic, '') : artist.replace(/vevo$/i, '')).trim();
    const parts = patternRules.cleanTitle(track.title).split(/\s+[-–—]\s+/);
    if (parts.length >= 2 && (!track.source || normalizeForMatch(parts[0]) === normalizeForMatch(artist))) {
      const first = parts.shift()!;
      if (first !== '') artist = first;
    }
    return { title: parts.join(' - '), artist };
  },
};

describe('the title rules read every title as the plain patterns do', () => {
  // Pieces that the rules react to, mixed at random (seeded, so a failure repeats).
  const PIECES = [' ', ' ', '  ', '\t', '\u00a0', '-', ' - ', ' – ', ' — ', ' | ', '|', '–', '(', ')', '[', ']', '(Live)', '[Remix]', 'Song', 'a', 'ß',
    'live', 'Live', 'Demo', 'version', 'Version', 'aufnahme', 'Official Video', 'Topic', ' - Topic', 'VEVO', 'feat. X', 'Acoustic', '-Version'];
  function* titles(count: number, seed: number): Generator<string> {
    let state = seed;
    const random = (below: number) => {
      state = (state * 1103515245 + 12345) % 2147483648;
      return state % below;
    };
    for (let n = 0; n < count; n += 1) {
      let title = '';
      const pieces = random(14);
      for (let p = 0; p < pieces; p += 1) title += PIECES[random(PIECES.length)];
      yield title;
    }
  }

  it('on thousands of mixed titles', () => {
    for (const title of titles(4000, 7)) {
      expect([title, cleanTitle(title)]).toEqual([title, patternRules.cleanTitle(title)]);
      expect([title, stripTitleSuffixes(title)]).toEqual([title, patternRules.stripTitleSuffixes(title)]);
      for (const track of [{ title, artist: title }, { title, artist: 'Lokale Datei', source: 'local' }]) {
        expect([title, lyricsQueryOf(track)]).toEqual([title, patternRules.query(track)]);
      }
    }
  });

  it.each([
    ['a long run of spaces', `Song${' '.repeat(400)}x`],
    ['a long run of spaces before a bracket', `Song${' '.repeat(400)}(Live)`],
    ['a run of spaces and dashes', `Song ${'- '.repeat(200)}Version`],
    ['many open brackets', `${'('.repeat(300)}Live)`],
    ['many unclosed groups', '(a [b '.repeat(100)],
    ['spaces around a lone dash', `A${' '.repeat(300)}-${' '.repeat(300)}Topic`],
  ])('on %s', (_name, title) => {
    expect(cleanTitle(title)).toBe(patternRules.cleanTitle(title));
    expect(stripTitleSuffixes(title)).toBe(patternRules.stripTitleSuffixes(title));
    expect(lyricsQueryOf({ title, artist: title })).toEqual(patternRules.query({ title, artist: title }));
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
