// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Providers, silentTrack, storageWith, WithLibrary } from '../viewTestHarness';
import { WINDOWING_FROM_ROWS, WindowedTrackList } from './WindowedTrackList';

afterEach(cleanup);

const list = (count: number) => Array.from({ length: count }, (_, i) => silentTrack(`t${String(i).padStart(4, '0')}`));
const titles = () => screen.getAllByRole('listitem').map((row) => within(row).getByText(/^Titel /).textContent);

function mount(count: number, favs: number[] = []) {
  const tracks = list(count);
  render(
    <Providers storage={storageWith({ favs: favs.map((i) => tracks[i]) })}>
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

  it('after a scroll renders the rows in view with a margin, plays from the whole list and keeps a row menu on its track', async () => {
    const tracks = mount(500, [195]);
    const box = document.querySelector<HTMLElement>('.windowed-track-list')!;
    // Rows are 66 px until one is measured (jsdom lays nothing out); the list
    // scrolled 200 rows up, in a 768 px window: rows 190 to 221 are rendered.
    const scrollTo = async (row: number, first: number) => {
      box.getBoundingClientRect = () => ({ top: -66 * row }) as DOMRect;
      act(() => {
        fireEvent.scroll(window);
      });
      await waitFor(() => expect(titles()[0]).toBe(`Titel ${tracks[first].id}`));
    };
    window.innerHeight = 768;
    await scrollTo(200, 190);
    expect(titles()).toEqual(tracks.slice(190, 222).map((t) => `Titel ${t.id}`));
    expect(box.style.paddingTop).toBe(`${190 * 66}px`);
    expect(box.style.paddingBottom).toBe(`${(500 - 222) * 66}px`);
    expect(within(screen.getAllByRole('listitem')[5]).getByRole('button', { name: 'Lieblingssong' }).getAttribute('aria-pressed')).toBe('true');

    fireEvent.click(within(screen.getAllByRole('listitem')[3]).getByText(`Titel ${tracks[193].id}`));
    expect(screen.getByTestId('player-probe').textContent).toBe(`${tracks.map((t) => t.id).join(',')}@193`);

    fireEvent.contextMenu(screen.getAllByRole('listitem')[12]);
    await scrollTo(205, 195);
    const withMenu = screen.getAllByRole('listitem').filter((row) => within(row).queryByRole('menu'));
    expect(withMenu.map((row) => within(row).getByText(/^Titel /).textContent)).toEqual([`Titel ${tracks[202].id}`]);
  });

  it('shows a favourite toggled in a long list at once, in its row only', () => {
    mount(WINDOWING_FROM_ROWS * 4, [1]);
    const favButtons = () => screen.getAllByRole('button', { name: 'Lieblingssong' });
    const pressed = () => favButtons().flatMap((button, i) => (button.getAttribute('aria-pressed') === 'true' ? [i] : []));
    expect(pressed()).toEqual([1]);
    fireEvent.click(favButtons()[7]);
    expect(pressed()).toEqual([1, 7]);
    fireEvent.click(favButtons()[1]);
    expect(pressed()).toEqual([7]);
  });
});
