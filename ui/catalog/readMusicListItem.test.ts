import { describe, expect, it } from 'vitest';
import {
  albumRun,
  artistItem,
  artistRun,
  listItem,
  run,
  separator,
  songItem,
  videoItem,
} from '../../tests/fixtures/innertube-small/answers';
import { readListItems, readMusicListItem } from './readMusicListItem';

const read = (element: Record<string, unknown>) => readMusicListItem(element.musicResponsiveListItemRenderer);
const twoColumns = [[run('Title')], [run('Second')]];

describe('classification of list entries', () => {
  it.each([
    ['MUSIC_PAGE_TYPE_ALBUM', { kind: 'album', id: 'MPREb_1', title: 'Title' }],
    ['MUSIC_PAGE_TYPE_PLAYLIST', { kind: 'playlist', id: 'MPREb_1', title: 'Title' }],
    ['MUSIC_PAGE_TYPE_ARTIST', { kind: 'artist', id: 'MPREb_1', name: 'Title' }],
    ['MUSIC_PAGE_TYPE_USER_CHANNEL', { kind: 'artist', id: 'MPREb_1', name: 'Title' }],
    ['MUSIC_PAGE_TYPE_LIBRARY_ARTIST', { kind: 'library artist', name: 'Title' }],
    ['MUSIC_PAGE_TYPE_PODCAST_SHOW_DETAIL_PAGE', { kind: 'podcast show', id: 'MPREb_1', title: 'Title' }],
    ['MUSIC_PAGE_TYPE_SOMETHING_NEW', { kind: 'other', title: 'Title' }],
  ])('reads page type %s', (pageType, expected) => {
    const item = read(listItem({ columns: twoColumns, navigationEndpoint: { browseId: 'MPREb_1', pageType } }));
    expect(item).toEqual({ ...expected, thumbnails: [] });
  });

  it('takes a non-music track from a column link, with the playlist item id before the watch id', () => {
    const episode = run('Episode', { browseId: 'MPED1', pageType: 'MUSIC_PAGE_TYPE_NON_MUSIC_AUDIO_TRACK_PAGE' });
    const withBoth = listItem({ columns: [[run('Talk')], [episode]], playlistItemId: 'pid00000001', navigationEndpoint: { watchId: 'wid00000001' } });
    const watchOnly = listItem({ columns: [[run('Talk')], [episode]], navigationEndpoint: { watchId: 'wid00000001' } });
    expect(read(withBoth)).toMatchObject({ kind: 'non-music track', id: 'pid00000001', title: 'Talk' });
    expect(read(watchOnly)).toMatchObject({ kind: 'non-music track', id: 'wid00000001' });
  });

  it('reads a song with its artists and album, ignoring runs linking to a watch page', () => {
    const item = read(
      songItem('abcdefghijk', 'Song', [
        artistRun('A', 'UCaaaaaaaaaaaaaaaaaaaaaa'),
        run(' & '),
        artistRun('B', 'UCbbbbbbbbbbbbbbbbbbbbbb'),
        separator(),
        run('Live clip', { watchId: 'zzzzzzzzzzz' }),
        separator(),
        albumRun('Album', 'MPREb_album'),
      ]),
    );
    expect(item).toEqual({ kind: 'song', id: 'abcdefghijk', title: 'Song', artists: ['A', 'B'], album: 'Album', thumbnails: [] });
  });

  it('gives a song an empty artists list when column 2 has runs but none to a channel, and an album from column 3', () => {
    const item = read(songItem('abcdefghijk', 'Song', [albumRun('Album', 'OLAK5uy_x')], { columns: [[albumRun('Third', 'MPREb_3')]] }));
    expect(item).toMatchObject({ kind: 'song', artists: [], album: 'Third' });
  });

  it('leaves artists absent when column 2 is a plain text', () => {
    const item = read(songItem('abcdefghijk', 'Song', []));
    expect(item).toMatchObject({ kind: 'song' });
    expect(item).not.toHaveProperty('artists');
    expect(item).not.toHaveProperty('album');
  });

  it.each(['MUSIC_VIDEO_TYPE_OMV', 'MUSIC_VIDEO_TYPE_UGC'])('reads a %s entry as a video with authors', (videoType) => {
    const item = read(videoItem('abcdefghijk', 'Clip', [artistRun('Channel', 'UCcccccccccccccccccccccc'), run(' • 3M views')], videoType));
    expect(item).toEqual({ kind: 'video', id: 'abcdefghijk', title: 'Clip', authors: ['Channel'], thumbnails: [] });
  });

  it('reads a one-column entry or an unknown video type as other', () => {
    const oneColumn = listItem({ columns: [[run('Solo', { watchId: 'abcdefghijk', videoType: 'MUSIC_VIDEO_TYPE_ATV' })]] });
    const unknown = videoItem('abcdefghijk', 'Clip', [run('x')], 'MUSIC_VIDEO_TYPE_PODCAST_EPISODE');
    expect(read(oneColumn)).toEqual({ kind: 'other', title: 'Solo', thumbnails: [] });
    expect(read(unknown)).toEqual({ kind: 'other', title: 'Clip', thumbnails: [] });
  });

  it('keeps the widest thumbnail first', () => {
    const item = read(artistItem('UCaaaaaaaaaaaaaaaaaaaaaa', 'Name', [60, 544, 120]));
    expect(item?.thumbnails.map((t) => t.width)).toEqual([544, 120, 60]);
  });
});

it('leaves out an entry without columns and still reads the rest of its list', () => {
  const items = readListItems([
    { musicResponsiveListItemRenderer: { flexColumns: [] } },
    { musicTwoRowItemRenderer: {} },
    artistItem('UCaaaaaaaaaaaaaaaaaaaaaa', 'Kept'),
  ]);
  expect(items.map((i) => i.name)).toEqual(['Kept']);
});
