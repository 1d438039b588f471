import { describe, expect, it } from 'vitest';
import { contentKey, isRouteCurrent, listBackRoute, navSection, viewKey, type Route, type SidebarTarget } from './route';

const song = { id: 'aaaaaaaaaaa', title: 'A', artist: 'X', thumb: '' };

describe('route derivations', () => {
  it.each<[Route, string, string]>([
    [{ name: 'home' }, 'home:', 'home'],
    [{ name: 'search' }, 'search:', 'search'],
    [{ name: 'search', query: 'abba', revision: 3 }, 'search:', 'search'],
    [{ name: 'list', kind: 'fav' }, 'list:fav', 'library'],
    [{ name: 'list', kind: 'playlist', id: 'p1' }, 'list:p1', 'library'],
    [{ name: 'list', kind: 'recent' }, 'list:recent', 'home'],
    [{ name: 'list', kind: 'charts' }, 'list:charts', 'home'],
    [{ name: 'artist', label: 'ABBA', seed: [song] }, 'artist:ABBA', 'artist'],
    [{ name: 'collection', group: 'album', label: 'Gold' }, 'collection:Gold', 'collection'],
    [{ name: 'collection', group: 'artist', label: 'ABBA' }, 'collection:ABBA', 'collection'],
    [{ name: 'library' }, 'library:', 'library'],
    [{ name: 'downloads' }, 'downloads:', 'downloads'],
    [{ name: 'settings' }, 'settings:', 'settings'],
  ])('%j has view key %s and belongs to %s', (route, key, section) => {
    expect(viewKey(route)).toBe(key);
    expect(navSection(route)).toBe(section);
  });

  it('rebuilds an artist view when the hit behind the same label changes', () => {
    const a: Route = { name: 'artist', label: 'ABBA', hit: { id: 'UC1', name: 'ABBA' } };
    const b: Route = { name: 'artist', label: 'ABBA', hit: { id: 'UC2', name: 'ABBA' } };
    const sameHitOtherSeed: Route = { name: 'artist', label: 'ABBA', seed: [song], hit: { id: 'UC1', name: 'ABBA' } };
    expect(contentKey(a)).not.toBe(contentKey(b));
    expect(contentKey(a)).toBe(contentKey(sameHitOtherSeed));
    expect(contentKey({ name: 'artist', label: 'ABBA' })).not.toBe(contentKey(a));
  });

  it('sends favourites and playlists back to the library, history and charts home', () => {
    expect(listBackRoute({ name: 'list', kind: 'playlist', id: 'x' })).toEqual({ name: 'library' });
    expect(listBackRoute({ name: 'list', kind: 'fav' })).toEqual({ name: 'library' });
    expect(listBackRoute({ name: 'list', kind: 'recent' })).toEqual({ name: 'home' });
    expect(listBackRoute({ name: 'list', kind: 'charts' })).toEqual({ name: 'home' });
  });

  it('never marks the playlists entry current, even on the library page', () => {
    const targets: SidebarTarget[] = ['home', 'search', 'library', 'fav', 'playlists', 'downloads', 'settings'];
    const current = (route: Route) => targets.filter((t) => isRouteCurrent(t, route));
    expect(current({ name: 'library' })).toEqual(['library']);
    expect(current({ name: 'list', kind: 'fav' })).toEqual(['fav']);
    expect(current({ name: 'list', kind: 'playlist', id: 'p' })).toEqual([]);
    expect(current({ name: 'search', query: 'x' })).toEqual(['search']);
  });
});
