import { describe, expect, it } from 'vitest';
import type { Track } from '../../state/track';
import { FALLBACK_TRACKS, featureTrack, homeShortcuts, playableHistory, recommendationPicks, recommendations, seedArtist } from './homeModel';

const track = (id: string, artist: string, extra: Partial<Track> = {}): Track => ({ id, title: id, artist, thumb: '/favicon.svg', ...extra });

describe('the fallback tracks', () => {
  it('are six YouTube videos with their own thumbnails and no source or kind', () => {
    expect(FALLBACK_TRACKS).toHaveLength(6);
    for (const entry of FALLBACK_TRACKS) {
      expect(entry.id).toMatch(/^[A-Za-z0-9_-]{11}$/);
      expect(entry.thumb).toBe(`https://i.ytimg.com/vi/${entry.id}/hqdefault.jpg`);
      expect(entry).not.toHaveProperty('source');
      expect(entry).not.toHaveProperty('kind');
    }
    expect(new Set(FALLBACK_TRACKS.map((entry) => entry.id)).size).toBe(6);
  });
});

describe('history and feature', () => {
  it('leaves out tracks of retired sources, and features the first fallback track without history', () => {
    const recent = [track('a', 'X', { source: 'audius' }), track('b', 'Y'), track('c', 'Z', { source: 'commons' }), track('d', 'W', { source: 'local' })];
    expect(playableHistory(recent).map((t) => t.id)).toEqual(['b', 'd']);
    expect(featureTrack(playableHistory(recent)).id).toBe('b');
    expect(featureTrack([])).toBe(FALLBACK_TRACKS[0]);
  });
});

describe('seedArtist', () => {
  it.each<[string, Track[], Track[], string | undefined]>([
    ['the newest history track', [track('a', 'Adele'), track('b', 'Queen')], [track('f', 'PSY')], 'Adele'],
    ['from the favourites when the history is empty', [], [track('f', 'PSY')], 'PSY'],
    ['past a pasted link', [track('a', 'YouTube'), track('b', 'Queen')], [], 'Queen'],
    ['past an untagged file, on into the favourites', [track('a', 'Lokale Datei', { source: 'local' })], [track('f', 'PSY')], 'PSY'],
    ['from a retired source too', [track('a', 'Kölsch', { source: 'audius' })], [], 'Kölsch'],
    ['the first of several artists', [track('a', 'A & B', { artists: ['Anna', 'Ben'] })], [], 'Anna'],
    ['none', [track('a', 'YouTube')], [track('f', ' ')], undefined],
  ])('%s', (_case, recent, favs, seed) => {
    expect(seedArtist(recent, favs)).toBe(seed);
  });
});

describe('recommendation picks', () => {
  const answer = [
    track('heard', 'Queen'),
    track('t1', 'Queen - Topic'),
    track('t2', 'QueenVEVO'),
    track('other', 'Queensrÿche'),
    track('t3', 'queen'),
    track('t4', 'Band', { artists: ['Band', 'Queen'] }),
    track('t5', 'Queen'),
    track('t6', 'Queen'),
    track('t7', 'Queen'),
  ];
  it('keeps unheard tracks of the seed artist, at most six', () => {
    expect(recommendationPicks(answer, 'Queen', [track('heard', 'Queen')]).map((t) => t.id)).toEqual(['t1', 't2', 't3', 't4', 't5', 't6']);
  });

  it.each<[string, Parameters<typeof recommendations>, string, string[]]>([
    ['an answer for the current seed', [{ seed: 'Queen', tracks: answer }, 'Queen', []], 'Mehr von Queen', ['heard', 't1', 't2', 't3', 't4', 't5']],
    ['an answer for an earlier seed', [{ seed: 'Adele', tracks: answer }, 'Queen', []], 'Empfehlungen', FALLBACK_TRACKS.map((t) => t.id)],
    ['no answer yet', [null, 'Queen', []], 'Empfehlungen', FALLBACK_TRACKS.map((t) => t.id)],
    ['every match heard', [{ seed: 'Queen', tracks: [track('t1', 'Queen')] }, 'Queen', [track('t1', 'Queen')]], 'Empfehlungen', FALLBACK_TRACKS.map((t) => t.id)],
  ])('%s', (_case, args, heading, ids) => {
    const shown = recommendations(...args);
    expect(shown.heading).toBe(heading);
    expect(shown.tracks.map((t) => t.id)).toEqual(ids);
  });
});

describe('shortcut tiles', () => {
  it('show "Charts" only with a Data API key', () => {
    expect(homeShortcuts(false).map((s) => s.caption)).toEqual(['Lieblingssongs', 'Zuletzt gehört', 'Playlists']);
    expect(homeShortcuts(true).map((s) => [s.caption, s.route])).toEqual([
      ['Lieblingssongs', { name: 'list', kind: 'fav' }],
      ['Zuletzt gehört', { name: 'list', kind: 'recent' }],
      ['Charts', { name: 'list', kind: 'charts' }],
      ['Playlists', { name: 'library' }],
    ]);
  });
});
