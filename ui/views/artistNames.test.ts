import { describe, expect, it } from 'vitest';
import type { Track } from '../state/track';
import { artistNamesOf, groupTracksByArtist, normalizeArtistName } from './artistNames';

const track = (id: string, artist: string, artists?: string[]): Track => ({ id, title: id, artist, thumb: '', ...(artists ? { artists } : {}) });

describe('artist names', () => {
  it.each([
    ['ABBA', 'abba'],
    ['ABBA - Topic', 'abba'],
    ['ABBA-topic', 'abba'],
    ['ABBAVEVO', 'abba'],
    ['ABBA VEVO', 'abba'],
    // Only one ending goes: the topic ending wins, a VEVO before it stays.
    ['ABBAVEVO - Topic', 'abbavevo'],
    ['Topic', 'topic'],
    ['  Élodie  ', 'élodie'],
  ])('normalizes %j to %j', (name, key) => {
    expect(normalizeArtistName(name)).toBe(key);
  });

  it('prefers the artists list and drops placeholder names', () => {
    expect(artistNamesOf(track('a', 'A, B', [' A ', 'B', '']))).toEqual(['A', 'B']);
    expect(artistNamesOf(track('a', ' Solo ', []))).toEqual(['Solo']);
    expect(artistNamesOf(track('a', 'Lokale Datei'))).toEqual([]);
    expect(artistNamesOf(track('a', 'YouTube'))).toEqual([]);
  });

  it('groups under the first-met spelling and puts query matches first, stably', () => {
    const groups = groupTracksByArtist(
      [track('1', 'Queen'), track('2', 'ABBA - Topic'), track('3', 'x', ['ABBA', 'Queen']), track('4', 'Cher')],
      'abba',
    );
    expect(groups.map((g) => [g.name, g.tracks.map((t) => t.id)])).toEqual([
      ['ABBA - Topic', ['2', '3']],
      ['Queen', ['1', '3']],
      ['Cher', ['4']],
    ]);
  });
});
