import { describe, expect, it } from 'vitest';
import type { Track } from '../../state/track';
import { storedLinkTrack, type StoredTracks } from './storedLinkTrack';

const ID = 'dQw4w9WgXcQ';
const linked: Track = { id: ID, title: 'YouTube-Video', kind: 'video', artist: 'YouTube', thumb: 'https://i.ytimg.com/vi/x/hqdefault.jpg' };
const song = (title: string, extra: Partial<Track> = {}): Track => ({ id: ID, title, artist: 'Rick Astley', thumb: 't', ...extra });
const other: Track = { id: 'aaaaaaaaaaa', title: 'Other', artist: 'Someone', thumb: 't' };

const none: StoredTracks = { favs: [], recent: [], playlists: [] };

describe('storedLinkTrack', () => {
  it.each<[string, StoredTracks, string]>([
    ['nothing stored: the placeholder', none, 'YouTube-Video'],
    ['only other videos stored', { favs: [other], recent: [other], playlists: [{ id: 'p', name: 'P', tracks: [other] }] }, 'YouTube-Video'],
    ['a favourite', { ...none, favs: [other, song('From favs')] }, 'From favs'],
    ['a history entry', { ...none, recent: [song('From history')] }, 'From history'],
    ['a playlist entry', { ...none, playlists: [{ id: 'a', name: 'A', tracks: [] }, { id: 'b', name: 'B', tracks: [other, song('From playlist')] }] }, 'From playlist'],
    [
      'favourites before history before playlists',
      { favs: [song('From favs')], recent: [song('From history')], playlists: [{ id: 'p', name: 'P', tracks: [song('From playlist')] }] },
      'From favs',
    ],
    ['history before playlists', { ...none, recent: [song('From history')], playlists: [{ id: 'p', name: 'P', tracks: [song('From playlist')] }] }, 'From history'],
    ['a record of another source with the same id is no stand-in', { ...none, recent: [song('Imported', { source: 'local' })] }, 'YouTube-Video'],
  ])('%s', (_case, stored, title) => {
    expect(storedLinkTrack(linked, stored).title).toBe(title);
  });

  it('hands back the stored record itself, every member kept', () => {
    const known = song('Never Gonna Give You Up', { album: 'Whenever You Need Somebody', kind: 'song', artists: ['Rick Astley'] });
    expect(storedLinkTrack(linked, { ...none, recent: [known] })).toBe(known);
  });
});
