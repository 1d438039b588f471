// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Track } from '../../state/track';
import { Providers, storageWith, track, WithLibrary } from '../viewTestHarness';
import { songCountText } from './libraryGroups';
import { LibraryView } from './LibraryView';

afterEach(cleanup);

const imported = (id: string, artist: string, album?: string): Track =>
  track(`local:${id}`, { source: 'local', artist, thumb: `data:image/jpeg;base64,${id}`, ...(album ? { album } : {}) });

function mount(offline: Track[] = []) {
  const go = vi.fn();
  const storage = storageWith({ favs: [track('f1')], playlists: [{ id: 'p1', name: 'Leer', tracks: [] }] });
  render(
    <Providers storage={storage} offline={offline}>
      <WithLibrary>{({ lib }) => <LibraryView lib={lib} go={go} />}</WithLibrary>
    </Providers>,
  );
  return { go, storage };
}

describe('songCountText', () => {
  it.each([
    [0, '0 Songs'],
    [1, '1 Song'],
    [2, '2 Songs'],
    [21, '21 Songs'],
  ])('%i reads %s', (count, text) => expect(songCountText(count)).toBe(text));
});

describe('LibraryView', () => {
  it('groups imported tracks into artist and album cards exactly as stored, in first-seen order', async () => {
    const { go } = mount([
      imported('1', 'ABBA', 'Gold'),
      imported('2', 'abba', 'Gold'),
      imported('3', 'Lokale Datei'),
      imported('4', 'ABBA', 'Arrival'),
    ]);
    await waitFor(() => expect(screen.getByRole('heading', { name: 'Künstler' })).toBeTruthy());
    const cardsUnder = (heading: string) =>
      [...screen.getByRole('heading', { name: heading }).parentElement!.querySelectorAll('.card')].map((c) => [
        c.textContent,
        c.querySelector('img')!.getAttribute('src'),
      ]);
    expect(cardsUnder('Künstler')).toEqual([
      ['ABBA', 'data:image/jpeg;base64,1'],
      ['abba', 'data:image/jpeg;base64,2'],
      ['Lokale Datei', 'data:image/jpeg;base64,3'],
    ]);
    expect(cardsUnder('Alben')).toEqual([
      ['Gold', 'data:image/jpeg;base64,1'],
      ['Arrival', 'data:image/jpeg;base64,4'],
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Arrival' }));
    expect(go).toHaveBeenCalledWith({ name: 'collection', group: 'album', label: 'Arrival' });
  });

  it('shows no card sections without imported tracks, and opens favourites and playlists', () => {
    const { go } = mount();
    expect(screen.queryByRole('heading', { name: 'Künstler' })).toBeNull();
    expect(screen.queryByRole('heading', { name: 'Alben' })).toBeNull();
    expect(screen.getByRole('button', { name: /Lieblingssongs/ }).textContent).toMatch(/1 Song$/);
    fireEvent.click(screen.getByRole('button', { name: /Lieblingssongs/ }));
    fireEvent.click(screen.getByRole('button', { name: /Leer/ }));
    expect(go.mock.calls).toEqual([[{ name: 'list', kind: 'fav' }], [{ name: 'list', kind: 'playlist', id: 'p1' }]]);
  });

  it('creates a playlist from a trimmed name and empties the field; a blank name creates nothing', () => {
    const { storage } = mount();
    const field = screen.getByPlaceholderText('Neue Playlist, z.B. Gym Mix') as HTMLInputElement;
    fireEvent.change(field, { target: { value: '  ' } });
    fireEvent.submit(field);
    expect(JSON.parse(storage.getItem('playlists')!)).toHaveLength(1);
    fireEvent.change(field, { target: { value: ' Gym Mix ' } });
    fireEvent.submit(field);
    expect(JSON.parse(storage.getItem('playlists')!).map((p: { name: string }) => p.name)).toEqual(['Leer', 'Gym Mix']);
    expect(field.value).toBe('');
  });
});
