// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Providers, silentTrack, storageWith, WithLibrary } from '../viewTestHarness';
import { WINDOWING_FROM_ROWS, WindowedTrackList } from './WindowedTrackList';

afterEach(cleanup);

const list = (count: number) => Array.from({ length: count }, (_, i) => silentTrack(`t${String(i).padStart(4, '0')}`));
const titles = () => screen.getAllByRole('listitem').map((row) => within(row).getByText(/^Titel /).textContent);

function mount(count: number) {
  const tracks = list(count);
  render(
    <Providers storage={storageWith({})}>
      <WithLibrary>{({ lib }) => <WindowedTrackList tracks={tracks} lib={lib} />}</WithLibrary>
    </Providers>,
  );
  return tracks;
}

describe('WindowedTrackList', () => {
  it('renders a list up to the threshold whole', () => {
    const tracks = mount(WINDOWING_FROM_ROWS);
    expect(titles()).toEqual(tracks.map((t) => `Titel ${t.id}`));
  });

  it('renders a longer list from its top only, in order, and plays from the whole list', () => {
    const tracks = mount(WINDOWING_FROM_ROWS + 1);
    const shown = titles();
    expect(shown.length).toBeLessThan(tracks.length);
    expect(shown).toEqual(tracks.slice(0, shown.length).map((t) => `Titel ${t.id}`));
    fireEvent.click(screen.getAllByRole('listitem')[2]);
    expect(screen.getByTestId('player-probe').textContent).toBe(`${tracks.map((t) => t.id).join(',')}@2`);
  });
});
