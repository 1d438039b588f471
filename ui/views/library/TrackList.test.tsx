// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Providers, silentTrack, storageWith, WithLibrary } from '../viewTestHarness';
import { TrackList, type TrackListProps } from './TrackList';
import type { Track } from '../../state/track';

afterEach(cleanup);

function mount(tracks: Track[], props: Partial<Omit<TrackListProps, 'lib' | 'tracks'>> = {}, offline: Track[] = []) {
  render(
    <Providers storage={storageWith({})} offline={offline}>
      <WithLibrary>{({ lib }) => <TrackList tracks={tracks} lib={lib} {...props} />}</WithLibrary>
    </Providers>,
  );
}

const probe = () => screen.getByTestId('player-probe').textContent;
const rows = () => screen.getAllByRole('listitem');

describe('TrackList', () => {
  it('shows imported records in place of stored copies and marks unavailable tracks', async () => {
    const imported = silentTrack('local:abc', { source: 'local', thumb: 'data:image/jpeg;base64,AAAA', title: 'Neuer Titel', album: 'Platte' });
    const storedCopy = { ...imported, thumb: '/favicon.svg', title: 'Alter Titel', album: undefined };
    const removedFile = silentTrack('local:gone', { source: 'local' });
    const oldSource = silentTrack('audius:x1');
    mount([storedCopy, removedFile, oldSource], {}, [imported]);
    await waitFor(() => expect(within(rows()[0]).getByText('Neuer Titel')).toBeTruthy());
    expect(rows()[0].querySelector('img')!.getAttribute('src')).toBe('data:image/jpeg;base64,AAAA');
    expect(within(rows()[0]).getByText('Artist local:abc · Platte')).toBeTruthy();
    expect(within(rows()[1]).getByText('Auf diesem Gerät nicht verfügbar')).toBeTruthy();
    expect(within(rows()[2]).getByText('Nicht mehr verfügbar')).toBeTruthy();
  });

  it('plays the rows (or the given queue) from the clicked row; buttons and the menu never play', () => {
    const list = [silentTrack('a'), silentTrack('b'), silentTrack('c')];
    mount(list);
    fireEvent.click(within(rows()[1]).getByText('Titel b'));
    expect(probe()).toBe('a,b,c@1');

    fireEvent.click(within(rows()[2]).getByRole('button', { name: 'Lieblingssong' }));
    fireEvent.click(within(rows()[2]).getByRole('button', { name: 'Mehr' }));
    fireEvent.click(within(rows()[2]).getByRole('menu'));
    expect(probe()).toBe('a,b,c@1');
    expect(within(rows()[2]).getByRole('button', { name: 'Lieblingssong' }).getAttribute('aria-pressed')).toBe('true');

    cleanup();
    const all = [...list, silentTrack('d')];
    mount(list.slice(0, 2), { queue: all });
    fireEvent.click(within(rows()[1]).getByText('Titel b'));
    expect(probe()).toBe('a,b,c,d@1');
  });

  it('keeps one menu open per list until an entry is chosen or its button is pressed again', () => {
    const onRemove = vi.fn();
    const onArtist = vi.fn();
    const list = [silentTrack('a'), silentTrack('b', { artist: 'Lokale Datei' })];
    mount(list, { onRemove, onArtist });
    const more = (i: number) => within(rows()[i]).getByRole('button', { name: 'Mehr' });

    fireEvent.click(more(0));
    expect(within(rows()[0]).getAllByRole('menuitem').map((e) => e.textContent?.trim())).toEqual(['Zur Playlist', 'Zum Künstlerprofil', 'Entfernen']);
    // Playing another row leaves the menu open.
    fireEvent.click(within(rows()[1]).getByText('Titel b'));
    expect(screen.getAllByRole('menu')).toHaveLength(1);
    // Opening another row's menu closes the first; a track without a real artist offers no profile.
    fireEvent.click(more(1));
    expect(within(rows()[0]).queryByRole('menu')).toBeNull();
    expect(within(rows()[1]).getAllByRole('menuitem').map((e) => e.textContent?.trim())).toEqual(['Zur Playlist', 'Entfernen']);
    fireEvent.click(more(1));
    expect(screen.queryByRole('menu')).toBeNull();

    fireEvent.click(more(0));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Entfernen' }));
    expect(onRemove).toHaveBeenCalledWith('a');
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.click(more(0));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Zum Künstlerprofil' }));
    expect(onArtist).toHaveBeenCalledWith(list[0]);
  });

  it('opens the menu of the pressed row only when a track stands in the list twice', () => {
    mount([silentTrack('a'), silentTrack('b'), silentTrack('a')]);
    fireEvent.click(within(rows()[2]).getByRole('button', { name: 'Mehr' }));
    expect(screen.getAllByRole('menu')).toHaveLength(1);
    expect(within(rows()[2]).queryByRole('menu')).not.toBeNull();
    fireEvent.click(within(rows()[2]).getByRole('button', { name: 'Mehr' }));
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('offers only "Zur Playlist" without artist and remove callbacks', () => {
    mount([silentTrack('a')]);
    fireEvent.click(screen.getByRole('button', { name: 'Mehr' }));
    expect(screen.getAllByRole('menuitem').map((e) => e.textContent?.trim())).toEqual(['Zur Playlist']);
  });
});
