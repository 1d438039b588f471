import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { mutatedSnapshot, seededRandom, validSnapshot } from '../../tests/fixtures/sync/snapshotMutations';
import { videoThumbnailUrl } from '../catalog/youtubeIds';
import { isValidSnapshot, librarySnapshot, sendableSnapshot, sendableTrack } from './librarySnapshot';
import type { Track } from './track';

// The same table drives the sync server's own check, so both sides agree.
const casesFile = path.resolve(__dirname, '../../tests/fixtures/sync/snapshot-validity-cases.json');
const cases = JSON.parse(readFileSync(casesFile, 'utf8')) as Array<{ name: string; snapshot: unknown; valid: boolean }>;

describe('isValidSnapshot', () => {
  it.each(cases.map((c) => [c.name, c.snapshot, c.valid] as const))('%s', (_name, snapshot, valid) => {
    expect(isValidSnapshot(snapshot)).toBe(valid);
  });

  it('accepts the generated snapshots and refuses every single-fault mutation of them', () => {
    const random = seededRandom(20261216);
    for (let seed = 1; seed <= 2000; seed++) {
      const valid = validSnapshot(seed);
      expect(isValidSnapshot(valid)).toBe(true);
      const broken = mutatedSnapshot(random, valid);
      if (isValidSnapshot(broken)) throw new Error(`accepted: ${JSON.stringify(broken)}`);
    }
  });
});

describe('librarySnapshot', () => {
  it('writes the fields in the document order whatever order the state has', () => {
    const state = { region: 'CH', playlists: [], recent: [], favs: [], offline: [] };
    expect(JSON.stringify(librarySnapshot(state))).toBe('{"version":1,"favs":[],"recent":[],"playlists":[],"region":"CH"}');
  });
});

describe('sendableTrack', () => {
  const id = 'rAn-AWXtHv0';
  const youtube = (thumb: unknown) => ({ id, title: 'Imagine', artist: 'John Lennon', thumb }) as Track;
  const local = (thumb: string) => ({ id: `local:${'ab'.repeat(32)}`, title: 'Demo', artist: 'Ich', thumb, source: 'local' });
  const audius = (thumb: string, trackId = 'audius:Abc_1') => ({ id: trackId, title: 'Alt', artist: 'Jemand', thumb, source: 'audius' });

  it.each([
    ['an artist-page song with the catalogue picture', youtube('https://lh3.googleusercontent.com/abc=w60-h60-l90-rj'), videoThumbnailUrl(id)],
    ['a Data API answer naming another host', youtube('https://yt3.ggpht.com/x.jpg'), videoThumbnailUrl(id)],
    ['a look-alike of the thumbnail host', youtube('https://i.ytimg.com.evil.example/vi/x.jpg'), videoThumbnailUrl(id)],
    ['a stored track without artwork', youtube(undefined), videoThumbnailUrl(id)],
    ['an imported file holding its cover', local('data:image/jpeg;base64,AAAA'), '/favicon.svg'],
    ['an older source with plain http artwork', audius('http://audius.example/a.jpg'), '/favicon.svg'],
  ])('gives %s artwork the rules accept', (_name, track, thumb) => {
    const sent = sendableTrack(track as Track);
    expect(sent).toEqual({ ...track, thumb });
  });

  it.each([
    ['a video thumbnail', youtube(videoThumbnailUrl(id))],
    ['the icon', youtube('/favicon.svg')],
    ['an imported file', local('/favicon.svg')],
    ['an older source with https artwork', audius('https://audius.example/a.jpg')],
  ])('sends a valid track with %s as it is', (_name, track) => {
    expect(sendableTrack(track as Track)).toBe(track);
  });

  it.each([
    ['a Commons stream', { id: 'commons:1', title: 'Stream', artist: '', thumb: '/favicon.svg', source: 'commons', stream: 'https://upload.wikimedia.org/a.ogg' }],
    ['an unknown source', { ...youtube('/favicon.svg'), source: 'radio' }],
    ['an older source under a malformed id', audius('/favicon.svg', 'audius:a b')],
  ])('leaves out %s, which no artwork makes acceptable', (_name, track) => {
    expect(sendableTrack(track as Track)).toBeNull();
  });
});

describe('sendableSnapshot', () => {
  it('sends every valid snapshot unchanged', () => {
    for (let seed = 1; seed <= 50; seed++) expect(sendableSnapshot(validSnapshot(seed))).toEqual(validSnapshot(seed));
  });

  it('mends every list, playlists included, without touching the library it was given', () => {
    const artistSong = { id: 'rAn-AWXtHv0', title: 'Imagine', artist: 'John Lennon', thumb: 'https://lh3.googleusercontent.com/x' };
    const commons = { id: 'c1', title: 'Stream', artist: '', thumb: '/favicon.svg', source: 'commons' };
    const library = librarySnapshot({
      favs: [artistSong, commons],
      recent: [artistSong],
      playlists: [{ id: 'p', name: 'Mix', tracks: [commons, artistSong] }],
      region: 'DE',
    });
    const before = structuredClone(library);
    const sent = sendableSnapshot(library);
    expect(isValidSnapshot(sent)).toBe(true);
    const mended = { ...artistSong, thumb: videoThumbnailUrl(artistSong.id) };
    expect(sent).toEqual({ version: 1, favs: [mended], recent: [mended], playlists: [{ id: 'p', name: 'Mix', tracks: [mended] }], region: 'DE' });
    expect(library).toEqual(before);
  });
});
