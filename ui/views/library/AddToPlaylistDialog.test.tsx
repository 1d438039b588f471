// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Providers, storageWith, track, WithLibrary } from '../viewTestHarness';
import { AddToPlaylistDialog } from './AddToPlaylistDialog';

afterEach(cleanup);

const song = track('dQw4w9WgXcQ', { title: 'Der Song' });

function mount() {
  const storage = storageWith({ playlists: [{ id: 'p1', name: 'Gym Mix', tracks: [song] }, { id: 'p2', name: 'Abend', tracks: [] }] });
  render(
    <Providers storage={storage}>
      <WithLibrary>
        {({ lib, addTarget }) => (
          <>
            <button type="button" onClick={() => lib.askAdd(song)}>
              öffnen
            </button>
            {addTarget && <AddToPlaylistDialog track={addTarget} lib={lib} close={() => lib.askAdd(null)} />}
          </>
        )}
      </WithLibrary>
    </Providers>,
  );
  fireEvent.click(screen.getByText('öffnen'));
  return storage;
}
const playlistsIn = (storage: Storage) => JSON.parse(storage.getItem('playlists')!) as Array<{ name: string; tracks: Array<{ id: string }> }>;

describe('AddToPlaylistDialog', () => {
  it('focuses its field, ignores blank names and Escape, and creates a playlist holding the track', () => {
    const storage = mount();
    const field = screen.getByPlaceholderText('Neue Playlist');
    expect(document.activeElement).toBe(field);
    expect(screen.getByText('Der Song').className).toBe('sub');
    expect(screen.getByText('1 Song')).toBeTruthy();

    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.submit(field);
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(playlistsIn(storage)).toHaveLength(2);

    fireEvent.change(field, { target: { value: '  Neu  ' } });
    fireEvent.submit(field);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(playlistsIn(storage).map((p) => [p.name, p.tracks.map((t) => t.id)])).toEqual([
      ['Gym Mix', ['dQw4w9WgXcQ']],
      ['Abend', []],
      ['Neu', ['dQw4w9WgXcQ']],
    ]);
  });

  it('adds to a chosen playlist and closes, also when the track is already there', () => {
    const storage = mount();
    fireEvent.click(screen.getByText('Abend'));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('öffnen'));
    fireEvent.click(screen.getByText('Gym Mix'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(playlistsIn(storage).map((p) => p.tracks.length)).toEqual([1, 1]);
  });

  it('closes on a click on the overlay but not on a click inside the dialog', () => {
    mount();
    fireEvent.click(screen.getByRole('heading', { name: 'Zur Playlist hinzufügen' }));
    expect(screen.getByRole('dialog')).toBeTruthy();
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
