import { describe, expect, it } from 'vitest';
import { centredSquare, isImportable, localTrackId, titleAndArtistFromName, trackFromName, withTags } from './localTrackRules';

describe('which files are imported', () => {
  it.each([
    ['song.mp3', 10, true],
    ['S.FLAC', 10, true],
    ['clip.Mp4', 10, true],
    ['a.webm', 10, true],
    ['voice.opus', 10, true],
    ['notes.txt', 10, false],
    ['mp3', 10, false],
    ['song.mp3.part', 10, false],
    ['empty.mp3', 0, false],
  ])('%s of %i bytes → %s', (name, size, taken) => {
    expect(isImportable({ name, size })).toBe(taken);
  });
});

describe('title and artist from the name', () => {
  it.each([
    ['A - B - C.mp3', { artist: 'A', title: 'B - C' }],
    ['S.FLAC', { artist: 'Lokale Datei', title: 'S' }],
    ['Band -  Lied .mp3', { artist: 'Band', title: ' Lied ' }],
    ['Band-Lied.mp3', { artist: 'Lokale Datei', title: 'Band-Lied' }],
    ['archive.tar.ogg', { artist: 'Lokale Datei', title: 'archive.tar' }],
    [' - Nur Titel.wav', { artist: '', title: 'Nur Titel' }],
  ])('%s', (name, expected) => {
    expect(titleAndArtistFromName(name)).toEqual(expected);
  });
});

describe('the track of a file', () => {
  it.each([
    ['a.mp4', '', true],
    ['a.MP4', 'audio/mp4', true],
    ['a.webm', 'video/webm', true],
    ['a.webm', '', false],
    ['a.m4a', 'audio/mp4', false],
  ])('%s typed "%s" is a video: %s', (name, type, video) => {
    expect(trackFromName('local:x', { name, type }).video).toBe(video);
  });

  it('starts with the fallback cover and the local source', () => {
    expect(trackFromName('local:x', { name: 'Band - Lied.mp3', type: 'audio/mpeg' })).toEqual({
      id: 'local:x',
      source: 'local',
      thumb: '/favicon.svg',
      video: false,
      title: 'Lied',
      artist: 'Band',
    });
  });

  it('takes non-empty tags over the name, and keeps the name where a tag is empty', () => {
    const track = trackFromName('local:x', { name: 'Name Artist - Name Title.mp3', type: '' });
    expect(withTags(track, { title: '', artist: 'Tag Artist', album: '' })).toMatchObject({ title: 'Name Title', artist: 'Tag Artist' });
    expect(withTags(track, { title: '', artist: 'Tag Artist', album: '' })).not.toHaveProperty('album');
    expect(withTags(track, { title: 'T', album: 'Platte' })).toMatchObject({ title: 'T', artist: 'Name Artist', album: 'Platte' });
  });

  it('names the file by the lower-case hex of its digest', () => {
    expect(localTrackId(new Uint8Array([0, 15, 16, 255]).buffer)).toBe('local:000f10ff');
  });
});

describe('the centred square of a cover', () => {
  it.each([
    [300, 200, { x: 50, y: 0, side: 200 }],
    [200, 300, { x: 0, y: 50, side: 200 }],
    [301, 200, { x: 50.5, y: 0, side: 200 }],
    [64, 64, { x: 0, y: 0, side: 64 }],
  ])('%i × %i', (w, h, square) => {
    expect(centredSquare(w, h)).toEqual(square);
  });
});
