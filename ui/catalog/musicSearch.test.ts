import { afterEach, describe, expect, it } from 'vitest';
import {
  artistItem,
  artistRun,
  run,
  searchAnswer,
  songItem,
  songShelfAnswer,
  videoItem,
} from '../../tests/fixtures/innertube-small/answers';
import { fixtureText, HAVE_INNERTUBE_FIXTURES, MISSING_FIXTURES_NOTE } from './fixtureAnswers';
import { SEARCH_FILTER_PARAMS, type MusicSearchFilter } from './innertubeBodies';
import { installFakeShell, type FakeShell } from './innertubeTestShell';
import { artistMatchKey, searchArtists, searchSongsAndVideos } from './musicSearch';

type Answers = Partial<Record<MusicSearchFilter, unknown>>;

const filterOf = (params: string) =>
  (Object.keys(SEARCH_FILTER_PARAMS) as MusicSearchFilter[]).find((f) => SEARCH_FILTER_PARAMS[f] === params);

/** Answers each search by its filter: a JSON text, an object to serialise, or an Error to fail with. */
function answerSearches(answers: Answers): FakeShell {
  return installFakeShell((call) => {
    const answer = answers[filterOf(JSON.parse(call.body).params)!];
    if (answer instanceof Error) throw answer;
    if (answer === undefined) throw new Error('YouTube Music hat die Suche gerade nicht beantwortet.');
    return typeof answer === 'string' ? answer : JSON.stringify(answer);
  });
}

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.remove();
  shell = null;
});

const UC = (letter: string) => 'UC' + letter.repeat(22);

describe.skipIf(!HAVE_INNERTUBE_FIXTURES)(HAVE_INNERTUBE_FIXTURES ? 'on real answers' : MISSING_FIXTURES_NOTE, () => {
  it('reads the songs answer into song tracks, then the videos answer into videos', async () => {
    shell = answerSearches({
      song: fixtureText('search_songs_20231226.json'),
      video: fixtureText('search_videos_20231226.json'),
    });
    const tracks = await searchSongsAndVideos('beatles');
    expect(tracks).toHaveLength(41);
    expect(tracks.slice(0, 21).every((t) => t.kind === 'song')).toBe(true);
    expect(tracks.slice(21).every((t) => t.kind === 'video')).toBe(true);
    expect(tracks[0]).toEqual({
      id: 'fOjuqmZzul4',
      title: 'Now And Then',
      kind: 'song',
      artists: [],
      artist: '',
      thumb: 'https://i.ytimg.com/vi/fOjuqmZzul4/hqdefault.jpg',
    });
    expect(tracks[1]).toMatchObject({ id: 'bNNl8VOjbcY', artists: ['Keith Power', 'Alan Doyle'], artist: 'Keith Power, Alan Doyle' });
    expect(tracks[2]).toMatchObject({ id: 'uxb_mysjpFM', title: 'Ticket To Ride (2023 Mix)', artist: 'The Beatles' });
    expect(tracks[21]).toMatchObject({ id: 'l9ZhYl11TpM', kind: 'video', artists: ['Music Collection'], artist: 'Music Collection' });
    expect(tracks[25]).toMatchObject({ id: 'APJAQoSCwuA', title: 'Now And Then - The Last Beatles Song (Short Film)', artist: 'TheBeatlesVEVO' });
    expect(tracks.some((t) => 'video' in t)).toBe(false);
  });

  it('marks a real song that is also among the videos, keeping it at its place among the songs', async () => {
    shell = answerSearches({
      song: fixtureText('search_songs_20231226.json'),
      video: songShelfAnswer([
        videoItem('videoonly01', 'Only a video', [run('x')]),
        videoItem('Man4Xw8Xypo', 'Blackbird (Official Video)', [artistRun('The Beatles', UC('b'))]),
      ]),
    });
    const tracks = await searchSongsAndVideos('beatles');
    expect(tracks.map((t) => t.id).indexOf('Man4Xw8Xypo')).toBe(16);
    expect(tracks[16]).toMatchObject({ kind: 'song', title: 'Blackbird (Remastered 2009)', video: true });
    expect(tracks.at(-1)).toMatchObject({ id: 'videoonly01', kind: 'video' });
    expect(tracks).toHaveLength(22);
  });

  it('reads the artists answer into valid, distinct hits with the widest image', async () => {
    shell = answerSearches({ artist: fixtureText('search_artists_20231226.json') });
    const hits = await searchArtists('beatles');
    expect(hits).toHaveLength(20);
    expect(hits[0]).toEqual({
      id: 'UC2XdaAVUannpujzv32jcouQ',
      name: 'The Beatles',
      image:
        'https://lh3.googleusercontent.com/z8KZsHNKS-O1qYVyKlSErT_RLMSMwVht89USvSdFAd0EoRlBOppi9DOdRkv609Ye_tfq_Wp8WwhVJbw=w120-h120-p-l90-rj',
    });
    expect(hits.map((h) => h.name).slice(1, 5)).toEqual(['John Lennon', 'George Harrison', 'Wings', 'Paul McCartney']);
    expect(new Set(hits.map((h) => h.id)).size).toBe(hits.length);
    expect(hits.every((h) => /^UC[A-Za-z0-9_-]{22}$/.test(h.id) && h.name !== '' && h.image?.includes('w120'))).toBe(true);
  });

  it('reads an answer without results as no hits', async () => {
    shell = answerSearches({ artist: fixtureText('search_artists_no_results_20231226.json') });
    expect(await searchArtists('neutral malk')).toEqual([]);
  });
});

describe('merging songs and videos', () => {
  it('keeps one record of kind video, marked, for an id found twice among the videos only', async () => {
    shell = answerSearches({
      song: songShelfAnswer([songItem('song0000001', 'Song', [artistRun('A', UC('a'))])]),
      video: songShelfAnswer([
        videoItem('twice000001', 'Clip', [artistRun('Channel', UC('c'))]),
        videoItem('twice000001', 'Clip again', [run('other')]),
      ]),
    });
    expect(await searchSongsAndVideos('q')).toEqual([
      { id: 'song0000001', title: 'Song', kind: 'song', artists: ['A'], artist: 'A', thumb: 'https://i.ytimg.com/vi/song0000001/hqdefault.jpg' },
      {
        id: 'twice000001',
        title: 'Clip',
        kind: 'video',
        artists: ['Channel'],
        artist: 'Channel',
        thumb: 'https://i.ytimg.com/vi/twice000001/hqdefault.jpg',
        video: true,
      },
    ]);
  });

  it('leaves out entries whose id is not a video id or whose title is empty', async () => {
    shell = answerSearches({
      song: songShelfAnswer([
        songItem('short00001', 'Ten characters', [run('x')]),
        songItem('toolong00001', 'Twelve characters', [run('x')]),
        songItem('bad.char001', 'A dot', [run('x')]),
        songItem('emptytitle1', '', [run('x')]),
        artistItem(UC('a'), 'An artist'),
        songItem('kept_-00001', 'Kept', [run('x')]),
      ]),
      video: songShelfAnswer([]),
    });
    expect((await searchSongsAndVideos('q')).map((t) => t.id)).toEqual(['kept_-00001']);
  });

  it('gives no artists member and an empty artist to an entry without names', async () => {
    shell = answerSearches({ song: songShelfAnswer([songItem('nonames0001', 'Plain', [])]), video: songShelfAnswer([]) });
    const [track] = await searchSongsAndVideos('q');
    expect(track).toEqual({ id: 'nonames0001', title: 'Plain', kind: 'song', artist: '', thumb: 'https://i.ytimg.com/vi/nonames0001/hqdefault.jpg' });
  });

  it('shows only videos when the song search fails', async () => {
    shell = answerSearches({
      song: new Error('YouTube Music hat die Suche gerade nicht beantwortet.'),
      video: songShelfAnswer([videoItem('video000001', 'Clip', [run('x')])]),
    });
    expect((await searchSongsAndVideos('q')).map((t) => [t.id, t.kind])).toEqual([['video000001', 'video']]);
  });

  it('shows only songs when the video answer cannot be read', async () => {
    shell = answerSearches({ song: songShelfAnswer([songItem('song0000001', 'Song', [run('x')])]), video: '{}' });
    expect((await searchSongsAndVideos('q')).map((t) => t.id)).toEqual(['song0000001']);
  });

  it('fails with the video search\u2019s message when both searches fail', async () => {
    shell = answerSearches({ song: new Error('song failed'), video: new Error('Ungültige YouTube-Music-Anfrage.') });
    await expect(searchSongsAndVideos('q')).rejects.toThrow(/^Ungültige YouTube-Music-Anfrage\.$/);
    shell.remove();
    shell = answerSearches({ song: new Error('song failed'), video: { contents: { sectionListRenderer: {} } } });
    await expect(searchSongsAndVideos('q')).rejects.toThrow('Cannot cast SectionList to one of TabbedSearchResults');
  });

  it('starts the video search first, then the song search, before either answers', async () => {
    const order: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    shell = installFakeShell(async (call) => {
      order.push(filterOf(JSON.parse(call.body).params)!);
      await gate;
      return JSON.stringify(songShelfAnswer([]));
    });
    const done = searchSongsAndVideos('q');
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(order).toEqual(['video', 'song']);
    release();
    expect(await done).toEqual([]);
  });
});

describe('artist search', () => {
  it('keeps one hit per id at its first place with the name and image of the last', async () => {
    shell = answerSearches({
      artist: searchAnswer([
        { musicShelfRenderer: { contents: [artistItem(UC('a'), 'Old name', [60, 120]), artistItem(UC('b'), 'Bee', [60])] } },
        { musicShelfRenderer: { contents: [artistItem(UC('a'), 'New name', [226, 544]), artistItem(UC('b'), 'Bee again')] } },
      ]),
    });
    expect(await searchArtists('q')).toEqual([
      { id: UC('a'), name: 'New name', image: 'https://img.test/w544' },
      { id: UC('b'), name: 'Bee again' },
    ]);
  });

  it('uses only artist entries with a channel id of 24 characters and a name', async () => {
    shell = answerSearches({
      artist: songShelfAnswer([
        artistItem('UC' + 'a'.repeat(21), 'Too short'),
        artistItem('UC' + 'a'.repeat(23), 'Too long'),
        artistItem('UC' + 'a'.repeat(21) + '.', 'Bad character'),
        artistItem('MPREb_' + 'a'.repeat(18), 'Not a channel'),
        artistItem(UC('n'), ''),
        songItem('abcdefghijk', 'A song', [artistRun('X', UC('x'))]),
        artistItem(UC('k'), 'Kept'),
      ]),
    });
    expect(await searchArtists('q')).toEqual([{ id: UC('k'), name: 'Kept' }]);
  });

  it('fails with the reading message of an answer of the wrong shape', async () => {
    shell = answerSearches({ artist: { responseContext: {} } });
    await expect(searchArtists('q')).rejects.toThrow('Response did not contain any contents.');
  });
});

describe('artistMatchKey', () => {
  it.each([
    ['The Beatles', 'the beatles'],
    ['  The Beatles - Topic ', 'the beatles'],
    ['The Beatles-Topic', 'the beatles'],
    ['The Beatles -topic', 'the beatles'],
    ['TheBeatlesVEVO', 'thebeatles'],
    ['Beatles VEVO - Topic', 'beatles vevo'],
    ['Topic', 'topic'],
    ['ＡＢＢＡ', 'abba'],
    ['Björk\u00a0', 'björk'],
    ['İzmir', 'i̇zmir'],
  ])('gives %j the key %j', (name, key) => {
    expect(artistMatchKey(name)).toBe(key);
  });
});
