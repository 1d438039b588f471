import { afterEach, describe, expect, it } from 'vitest';
import {
  albumRun,
  artistItem,
  artistPageAnswer,
  artistRun,
  carousel,
  immersiveHeader,
  musicShelf,
  playlistAnswer,
  run,
  searchAnswer,
  songItem,
  songListShelf,
  thumbnails,
  twoRowItem,
} from '../../tests/fixtures/innertube-small/answers';
import { loadArtistPage } from './artistPage';
import type { ArtistHit } from './artistHits';
import { fixtureText, HAVE_INNERTUBE_FIXTURES, MISSING_FIXTURES_NOTE } from './fixtureAnswers';
import { installFakeShell, type FakeShell, type RelayCall } from './innertubeTestShell';

const UC = (letter: string) => 'UC' + letter.repeat(22);
const SONG_LIST_ID = 'VLOLAK5uy_' + 's'.repeat(32);

/** Answers browses by browse id and every search with `search`; unknown ids are refused as the relay does. */
function answerBrowses(byBrowseId: Record<string, unknown>, search?: unknown): FakeShell {
  return installFakeShell((call: RelayCall) => {
    const body = JSON.parse(call.body);
    const answer = call.browse ? byBrowseId[body.browseId] : search;
    if (answer instanceof Error) throw answer;
    if (answer === undefined) throw new Error('Ungültiges Künstlerprofil.');
    return typeof answer === 'string' ? answer : JSON.stringify(answer);
  });
}

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.remove();
  shell = null;
});

const LENNON: ArtistHit = { id: 'UCcSL2nYSJp_IgdzH0xBBdcg', name: 'John Lennon', image: 'https://img.test/hit' };
const LENNON_SONG_LIST = 'VLOLAK5uy_lrV3gJKXhN-Ww8eznXsGwiWXh1KHGGPaw';

describe.skipIf(!HAVE_INNERTUBE_FIXTURES)(HAVE_INNERTUBE_FIXTURES ? 'on real answers' : MISSING_FIXTURES_NOTE, () => {
  it('reads image, description and the complete song list, reached through a navigate action', async () => {
    const followUpId = 'VLOLAK5uy_followup000000000000000';
    shell = answerBrowses({
      [LENNON.id]: fixtureText('get_artist_20240705.json'),
      [LENNON_SONG_LIST]: { onResponseReceivedActions: [{ navigateAction: { endpoint: { browseEndpoint: { browseId: followUpId } } } }] },
      [followUpId]: fixtureText('get_playlist_no_channel_thumbnail_20240818.json'),
    });
    const page = await loadArtistPage('John Lennon', LENNON);
    expect(page?.image).toBe(
      'https://lh3.googleusercontent.com/rNwrmRbk3U19r6sBBarhK0GvBmOg8VFm935fc8J85HSU13cwSvVcGNNqUrG8ols56gYLwpEZu7qf-Q=w1671-h696-p-l90-rj',
    );
    expect(page?.description).toMatch(/^John Winston Ono Lennon was an English singer/);
    expect(page?.description).toBe(page?.description?.trim());
    expect(page?.tracks).toHaveLength(100);
    expect(page?.tracks[0]).toEqual({
      id: 'gvLMhpzYic0',
      title: 'Girls Just Want to Have Fun',
      artist: 'Cyndi Lauper',
      artists: ['Cyndi Lauper'],
      kind: 'song',
      thumb: expect.stringMatching(/=w60-h60-/),
    });
    // a video entry names no artists, so it carries the name the page was opened with
    expect(page?.tracks[26]).toMatchObject({ id: 'SwYN7mTi6HM', title: 'Jump', artist: 'John Lennon', kind: 'song' });
    expect(page?.tracks[26]).not.toHaveProperty('artists');

    expect(shell.calls.map((c) => [c.browse, c.clientName, JSON.parse(c.body).browseId, JSON.parse(c.body).params])).toEqual([
      [true, '67', LENNON.id, undefined],
      [true, '67', LENNON_SONG_LIST, 'ggMCCAI%3D'],
      [true, '1', followUpId, undefined],
    ]);
  });

  it('falls back silently to the page\u2019s own shelf when the song list is refused', async () => {
    shell = answerBrowses({ [LENNON.id]: fixtureText('get_artist_20240705.json') });
    const page = await loadArtistPage('John Lennon', LENNON);
    expect(page?.tracks.map((t) => t.title)).toEqual([
      'Imagine',
      'Woman',
      'Stand By Me (Ultimate Mix)',
      'Beautiful Boy (Darling Boy)',
      '(Just Like) Starting Over',
    ]);
    expect(page?.tracks[0]).toEqual({
      id: 'rAn-AWXtHv0',
      title: 'Imagine',
      artist: 'John Lennon',
      artists: ['John Lennon'],
      kind: 'song',
      thumb: expect.stringMatching(/=w60-h60-/),
    });
    expect(shell.calls).toHaveLength(2);
  });

  it('finds the artist through the artist search when no hit is given', async () => {
    shell = answerBrowses(
      { [LENNON.id]: fixtureText('get_artist_20240705.json') },
      fixtureText('search_artists_20231226.json'),
    );
    const page = await loadArtistPage('john lennon - Topic');
    expect(page?.tracks).toHaveLength(5);
    expect(shell.calls.map((c) => c.browse)).toEqual([false, true, true]);
    expect(JSON.parse(shell.calls[0].body)).toMatchObject({ query: 'john lennon - Topic', params: 'EgWKAQIgAQ%3D%3D' });
  });
});

describe('artist page header', () => {
  const hit: ArtistHit = { id: UC('a'), name: 'Artist', image: 'https://img.test/hit' };

  it.each([
    ['an immersive header', immersiveHeader('  About the artist.\n'), { image: 'https://img.test/w1440', description: 'About the artist.' }],
    ['an immersive header with an empty description', immersiveHeader(' \n '), { image: 'https://img.test/w1440' }],
    [
      'a visual header',
      { musicVisualHeaderRenderer: { description: { runs: [{ text: 'never read' }] }, thumbnail: { musicThumbnailRenderer: { thumbnail: thumbnails(60, 900) } } } },
      { image: 'https://img.test/w900' },
    ],
    ['a visual header without picture', { musicVisualHeaderRenderer: {} }, { image: 'https://img.test/hit' }],
    ['a plain header', { musicHeaderRenderer: { thumbnail: { musicThumbnailRenderer: { thumbnail: thumbnails(900) } } } }, { image: 'https://img.test/hit' }],
    ['no header', undefined, { image: 'https://img.test/hit' }],
    ['a promotion in the header\u2019s place as no header', { adSlotRenderer: { thumbnail: { musicThumbnailRenderer: { thumbnail: thumbnails(900) } } } }, { image: 'https://img.test/hit' }],
  ])('reads %s', async (_name, header, expected) => {
    shell = answerBrowses({ [hit.id]: artistPageAnswer(header, []) });
    expect(await loadArtistPage('Artist', hit)).toEqual({ ...expected, tracks: [] });
  });

  it('leaves the image absent when neither header nor hit has one', async () => {
    shell = answerBrowses({ [UC('b')]: artistPageAnswer({ musicHeaderRenderer: {} }, []) });
    expect(await loadArtistPage('B', { id: UC('b'), name: 'B' })).toEqual({ tracks: [] });
  });

  it('fails on a header of another kind', async () => {
    shell = answerBrowses({ [hit.id]: artistPageAnswer({ musicDetailHeaderRenderer: {} }, []) });
    await expect(loadArtistPage('Artist', hit)).rejects.toThrow(
      'Cannot cast MusicDetailHeader to one of MusicImmersiveHeader, MusicVisualHeader, MusicHeader',
    );
  });
});

describe('finding the artist', () => {
  it('matches a name ending in VEVO to the hit named with " - Topic"', async () => {
    shell = answerBrowses(
      { [UC('t')]: artistPageAnswer(undefined, []) },
      searchAnswer([musicShelf([artistItem(UC('o'), 'Beatles Tribute'), artistItem(UC('t'), 'Beatles - Topic', [60, 120])])]),
    );
    expect(await loadArtistPage('BeatlesVEVO')).toEqual({ image: 'https://img.test/w120', tracks: [] });
    expect(JSON.parse(shell.calls[1].body).browseId).toBe(UC('t'));
  });

  it('gives none and sends nothing more when no hit matches', async () => {
    shell = answerBrowses({}, searchAnswer([musicShelf([artistItem(UC('o'), 'Someone Else')])]));
    expect(await loadArtistPage('Nobody')).toBeNull();
    expect(shell.calls).toHaveLength(1);
  });

  it('passes a failure of the artist search on unchanged', async () => {
    shell = answerBrowses({}, new Error('YouTube Music hat die Suche gerade nicht beantwortet.'));
    await expect(loadArtistPage('A')).rejects.toThrow(/^YouTube Music hat die Suche gerade nicht beantwortet\.$/);
  });

  it('passes a failure of the artist browse on unchanged', async () => {
    shell = answerBrowses({ [UC('a')]: new Error('YouTube Music hat eine ungültige Antwort gesendet.') });
    await expect(loadArtistPage('A', { id: UC('a'), name: 'A' })).rejects.toThrow(
      /^YouTube Music hat eine ungültige Antwort gesendet\.$/,
    );
  });

  it('refuses an id that is not a channel id without sending anything', async () => {
    shell = answerBrowses({});
    await expect(loadArtistPage('A', { id: 'MPREb_abc', name: 'A' })).rejects.toThrow(/^Invalid artist id$/);
    expect(shell.calls).toHaveLength(0);
  });
});

describe('artist page songs', () => {
  const hit: ArtistHit = { id: UC('a'), name: 'Artist' };
  const song = (id: string, title: string, secondColumn = [artistRun('Artist', UC('a'))]) =>
    songItem(id, title, secondColumn, { thumbnailWidths: [120, 60, 226] });

  it('takes the first "Top songs" shelf\u2019s complete list, with its params', async () => {
    shell = answerBrowses({
      [hit.id]: artistPageAnswer(undefined, [
        songListShelf('Top songs', [song('shelfsong01', 'From shelf')], SONG_LIST_ID, 'ggMCCAI%3D'),
        songListShelf('Top songs', [], 'VLOLAK5uy_' + 'z'.repeat(32)),
      ]),
      [SONG_LIST_ID]: playlistAnswer([song('listsong001', 'From list'), song('listsong001', 'Twice')]),
    });
    const page = await loadArtistPage('Artist', hit);
    expect(page?.tracks.map((t) => t.title)).toEqual(['From list', 'Twice']);
    expect(JSON.parse(shell.calls[1].body)).toMatchObject({ browseId: SONG_LIST_ID, params: 'ggMCCAI%3D', isAudioOnly: true });
  });

  it.each([
    ['a song shelf without an endpoint', [musicShelf([song('shelfsong01', 'From shelf')], 'Songs')], {}],
    ['a song list answer without a playlist shelf', [songListShelf('Songs', [song('shelfsong01', 'From shelf')], SONG_LIST_ID)], { [SONG_LIST_ID]: { contents: {} } }],
    [
      'a song list that is not JSON',
      [songListShelf('Songs', [song('shelfsong01', 'From shelf')], SONG_LIST_ID)],
      { [SONG_LIST_ID]: '<html>' },
    ],
    [
      'a song list that navigates to a watch page',
      [songListShelf('Songs', [song('shelfsong01', 'From shelf')], SONG_LIST_ID)],
      { [SONG_LIST_ID]: { onResponseReceivedActions: [{ navigateAction: { endpoint: { watchEndpoint: { videoId: 'x' } } } }] } },
    ],
  ])('falls back silently to the page\u2019s sections after %s', async (_name, sections, more) => {
    shell = answerBrowses({ [hit.id]: artistPageAnswer(undefined, sections), ...more });
    expect((await loadArtistPage('Artist', hit))?.tracks.map((t) => t.id)).toEqual(['shelfsong01']);
  });

  it('falls back to every shelf, then every carousel, in document order, ignoring two-row items', async () => {
    shell = answerBrowses({
      [hit.id]: artistPageAnswer(undefined, [
        carousel([twoRowItem('An album'), song('carousel001', 'In carousel')]),
        musicShelf([song('shelfone001', 'Shelf one')], 'Popular'),
        { itemSectionRenderer: { contents: [musicShelf([song('nestedshelf', 'Nested shelf')], 'Other')] } },
        carousel([twoRowItem('A single')]),
      ]),
    });
    expect((await loadArtistPage('Artist', hit))?.tracks.map((t) => t.id)).toEqual(['shelfone001', 'nestedshelf', 'carousel001']);
  });

  it('makes tracks with the given name for entries without artists, the narrowest thumbnail and the album', async () => {
    shell = answerBrowses({
      [hit.id]: artistPageAnswer(undefined, [
        musicShelf(
          [
            songItem('withalbum01', 'With album', [artistRun('A', UC('x')), run(' & '), artistRun('', UC('y'))], {
              columns: [[albumRun('The Album', 'MPREb_1')], [run('1M plays')]],
              thumbnailWidths: [120, 60],
            }),
            songItem('noartists01', 'No artist runs', [albumRun('Single', 'MPREb_2')]),
            songItem('badid', 'Bad id', [run('x')]),
          ],
          'Popular',
        ),
      ]),
    });
    const page = await loadArtistPage('Given Name', hit);
    expect(page?.tracks).toEqual([
      { id: 'withalbum01', title: 'With album', artist: 'A', artists: ['A'], album: 'The Album', kind: 'song', thumb: 'https://img.test/w60' },
      {
        id: 'noartists01',
        title: 'No artist runs',
        artist: 'Given Name',
        artists: [],
        album: 'Single',
        kind: 'song',
        thumb: 'https://i.ytimg.com/vi/noartists01/hqdefault.jpg',
      },
    ]);
  });
});
