// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ListRoute } from '../shell/route';
import { Providers, silentTrack, storageWith, WithLibrary } from '../viewTestHarness';
import { ListView } from './ListView';

afterEach(cleanup);
beforeEach(() => localStorage.clear());

const songs = [silentTrack('a'), silentTrack('b'), silentTrack('c'), silentTrack('d'), silentTrack('e')];
const playlists = [{ id: 'p1', name: 'Gym Mix', tracks: songs }];

function mount(view: ListRoute, confirm: (q: string) => boolean = () => true) {
  const back = vi.fn();
  const storage = storageWith({ playlists, favs: [songs[0]] });
  render(
    <Providers storage={storage}>
      <WithLibrary>{({ lib }) => <ListView view={view} lib={lib} back={back} confirm={confirm} />}</WithLibrary>
    </Providers>,
  );
  return { back, storage };
}
const probe = () => screen.getByTestId('player-probe');

describe('ListView', () => {
  it('deletes a playlist only after the confirmation and then goes back', () => {
    const questions: string[] = [];
    let answer = false;
    const { back, storage } = mount({ name: 'list', kind: 'playlist', id: 'p1' }, (q) => {
      questions.push(q);
      return answer;
    });
    const deleteButton = screen.getByRole('button', { name: 'Playlist löschen' });
    fireEvent.click(deleteButton);
    expect(questions).toEqual(['Playlist „Gym Mix“ löschen?']);
    expect(back).not.toHaveBeenCalled();
    expect(JSON.parse(storage.getItem('playlists')!)).toHaveLength(1);

    answer = true;
    fireEvent.click(deleteButton);
    expect(JSON.parse(storage.getItem('playlists')!)).toEqual([]);
    expect(back).toHaveBeenCalledTimes(1);
  });

  it('removes a track from the playlist at once through the row menu', () => {
    const { storage } = mount({ name: 'list', kind: 'playlist', id: 'p1' });
    fireEvent.click(screen.getAllByRole('button', { name: 'Mehr' })[1]);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Entfernen' }));
    expect(screen.queryByText('Titel b')).toBeNull();
    expect(JSON.parse(storage.getItem('playlists')!)[0].tracks.map((t: { id: string }) => t.id)).toEqual(['a', 'c', 'd', 'e']);
  });

  it('plays from the top, and shuffles a copy without touching the player shuffle', () => {
    mount({ name: 'list', kind: 'playlist', id: 'p1' });
    fireEvent.click(screen.getByRole('button', { name: /Abspielen/ }));
    expect(probe().textContent).toBe('a,b,c,d,e@0');
    const orders = new Set<string>();
    for (let i = 0; i < 12; i++) {
      fireEvent.click(screen.getByRole('button', { name: /Zufall/ }));
      const [ids, index] = probe().textContent!.split('@');
      expect(index).toBe('0');
      expect(ids.split(',').sort()).toEqual(['a', 'b', 'c', 'd', 'e']);
      orders.add(ids);
    }
    expect(orders.size).toBeGreaterThan(1);
    expect(probe().dataset.shuffle).toBe('false');
    // The list itself keeps its order.
    expect(screen.getAllByRole('listitem').map((li) => li.textContent?.slice(0, 7))).toEqual(['Titel a', 'Titel b', 'Titel c', 'Titel d', 'Titel e']);
  });

  it('shows a vanished playlist as "Playlist" with the empty text and no delete button', () => {
    mount({ name: 'list', kind: 'playlist', id: 'gone' });
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Playlist');
    expect(screen.queryByRole('button', { name: 'Playlist löschen' })).toBeNull();
    expect(screen.getByText('Hier ist noch nichts. Such dir Songs und tipp auf das Herz oder „Zur Playlist“.')).toBeTruthy();
  });

  it('shows the chart error instead of the empty text when no Data API key is stored', async () => {
    mount({ name: 'list', kind: 'charts' });
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Gerade angesagt');
    await waitFor(() => expect(screen.getByText('Die YouTube-Charts sind derzeit nicht verfügbar.')).toBeTruthy());
    expect(screen.queryByText(/Hier ist noch nichts/)).toBeNull();
  });
});
