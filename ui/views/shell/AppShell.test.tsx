// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { App } from '../App';
import { silentTrack } from '../viewTestHarness';

// The catalogue is reached through the desktop shell; here it counts the
// search requests and answers each with a failure, as an offline relay does.
let searchRequests = 0;
beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  searchRequests = 0;
  window.__KELO__ = {
    invoke: async (command: string) => {
      if (command === 'youtube_music_search_request') searchRequests++;
      throw new Error('YouTube Music hat die Suche gerade nicht beantwortet.');
    },
    listen: async () => () => {},
  } as Window['__KELO__'];
});
afterEach(() => {
  cleanup();
  delete window.__KELO__;
});

const root = () => document.querySelector('.app') as HTMLElement;
const nav = () => within(screen.getByRole('complementary', { name: 'Hauptnavigation' }));
const heading = () => screen.getByRole('heading', { level: 1 }).textContent;
const quickField = () => screen.getByLabelText('Schnellsuche') as HTMLInputElement;
const submitQuick = (text: string) => {
  fireEvent.change(quickField(), { target: { value: text } });
  fireEvent.submit(quickField());
};

describe('AppShell', () => {
  it('starts at home with the kept layout flags, a broken one falling back to its default', () => {
    localStorage.setItem('keloNowPlayingOpen', '{kaputt');
    localStorage.setItem('keloStudioSidebar', 'false');
    render(<App />);
    expect(heading()).toBe('Entdecken');
    expect(root().className).toBe('app studio-shell queue-open');
    expect(localStorage.getItem('keloNowPlayingOpen')).toBe('true');
    expect(localStorage.getItem('keloLocalVideoVisible')).toBe('true');
    expect(document.getElementById('yt-host')).not.toBeNull();

    const pin = nav().getByRole('button', { name: 'Seitenleiste anheften' });
    expect(pin.getAttribute('aria-pressed')).toBe('false');
    expect(pin.textContent).toBe('Anheften');
    fireEvent.click(pin);
    expect(pin.textContent).toBe('Anheftung lösen');
    expect(root().classList.contains('rail-pinned')).toBe(true);
    expect(localStorage.getItem('keloStudioSidebar')).toBe('true');

    fireEvent.click(screen.getByRole('button', { name: 'Player-Ansicht umschalten' }));
    expect(screen.queryByRole('complementary', { name: 'Aktueller Titel' })).toBeNull();
    expect(localStorage.getItem('keloNowPlayingOpen')).toBe('false');
  });

  it('marks the current entry, never "Playlists", and lists the playlists', () => {
    localStorage.setItem('playlists', JSON.stringify([{ id: 'p1', name: 'Gym Mix', tracks: [] }]));
    render(<App />);
    const current = () => nav().queryAllByRole('button').filter((b) => b.getAttribute('aria-current') === 'page').map((b) => b.textContent);
    expect(current()).toEqual(['Startseite']);
    fireEvent.click(nav().getByRole('button', { name: 'Playlists' }));
    expect(heading()).toBe('Bibliothek');
    expect(current()).toEqual(['Bibliothek']);
    fireEvent.click(nav().getByRole('button', { name: 'Lieblingssongs' }));
    expect(current()).toEqual(['Lieblingssongs']);
    fireEvent.click(nav().getByRole('button', { name: 'Gym Mix' }));
    expect(heading()).toBe('Gym Mix');
    expect(current()).toEqual([]);
    expect(screen.getByRole('navigation').querySelector('.on')!.textContent).toBe('Bibliothek');
  });

  it('runs a repeated quick search again, keeps the filter, and ignores a blank one', async () => {
    render(<App />);
    submitQuick('   ');
    expect(heading()).toBe('Entdecken');

    submitQuick(' abba ');
    expect(heading()).toBe('Suche');
    expect((screen.getByLabelText('Musik suchen') as HTMLInputElement).value).toBe('abba');
    expect(quickField().value).toBe(' abba ');
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('YouTube Music hat die Suche gerade nicht beantwortet.'));
    const afterFirst = searchRequests;
    expect(afterFirst).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole('button', { name: 'Songs' }));

    fireEvent.submit(quickField());
    await waitFor(() => expect(searchRequests).toBe(2 * afterFirst));
    expect(screen.getByRole('button', { name: 'Songs' }).getAttribute('aria-pressed')).toBe('true');

    // The rail's search entry shows the view without a new search.
    fireEvent.click(nav().getByRole('button', { name: 'Startseite' }));
    fireEvent.click(nav().getByRole('button', { name: 'Suche' }));
    await act(async () => {});
    expect(searchRequests).toBe(2 * afterFirst);
    expect(screen.getByRole('button', { name: 'Songs' }).getAttribute('aria-pressed')).toBe('false');
  });

  it('keeps a playlist page when it is opened again and rebuilds it for another playlist', () => {
    localStorage.setItem(
      'playlists',
      JSON.stringify([
        { id: 'p1', name: 'Eins', tracks: [silentTrack('a')] },
        { id: 'p2', name: 'Zwei', tracks: [silentTrack('a')] },
      ]),
    );
    render(<App />);
    fireEvent.click(nav().getByRole('button', { name: 'Eins' }));
    fireEvent.click(screen.getByRole('button', { name: 'Mehr' }));
    fireEvent.click(nav().getByRole('button', { name: 'Eins' }));
    expect(screen.queryByRole('menu')).not.toBeNull();
    fireEvent.click(nav().getByRole('button', { name: 'Zwei' }));
    expect(heading()).toBe('Zwei');
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('lets Space toggle outside controls only, and leaves Ctrl+K alone where the field has no width', () => {
    render(<App />);
    const space = { key: ' ', code: 'Space' };
    expect(fireEvent.keyDown(document.body, space)).toBe(false);
    expect(fireEvent.keyDown(screen.getByRole('button', { name: 'Player-Ansicht umschalten' }), space)).toBe(true);
    expect(fireEvent.keyDown(quickField(), space)).toBe(true);
    // jsdom lays nothing out, as in the narrow layout.
    expect(fireEvent.keyDown(document.body, { key: 'k', ctrlKey: true })).toBe(true);
    expect(document.activeElement).not.toBe(quickField());
  });

  it('opens the sheet from the player bar, makes the regions inert, and hands focus there and back', async () => {
    localStorage.setItem('favs', JSON.stringify([silentTrack('a')]));
    render(<App />);
    fireEvent.click(nav().getByRole('button', { name: 'Lieblingssongs' }));
    fireEvent.click(screen.getByText('Titel a'));
    const trackButton = document.querySelector('.desktop-track') as HTMLButtonElement;
    expect(trackButton.disabled).toBe(false);
    trackButton.focus();
    fireEvent.click(trackButton);

    const sheet = screen.getByRole('dialog', { name: 'Läuft gerade' });
    for (const region of ['.sidebar', '.studio-toolbar', '.content', '.queue-panel', '.desktop-player']) {
      expect(document.querySelector(region)!.hasAttribute('inert')).toBe(true);
    }
    await waitFor(() => expect(document.activeElement).toBe(within(sheet).getByRole('button', { name: 'Player einklappen' })));

    // Files dropped while the sheet is open are not taken.
    const file = new File(['x'], 'song.mp3', { type: 'audio/mpeg' });
    fireEvent.drop(root(), { dataTransfer: { files: [file], types: ['Files'] } });
    expect(heading()).toBe('Lieblingssongs');

    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Läuft gerade' })).toBeNull();
    expect(document.querySelector('.content')!.hasAttribute('inert')).toBe(false);
    expect(document.activeElement).toBe(trackButton);
  });

  it('takes dropped files to the downloads page', () => {
    render(<App />);
    const file = new File(['x'], 'song.mp3', { type: 'audio/mpeg' });
    expect(fireEvent.dragOver(root(), { dataTransfer: { types: ['Files'], files: [file] } })).toBe(false);
    fireEvent.drop(root(), { dataTransfer: { files: [file], types: ['Files'] } });
    expect(heading()).toBe('Downloads');
  });

  it('opens the sheet when a local video becomes current, and leaves it closed once the user closed it', () => {
    localStorage.setItem('favs', JSON.stringify([silentTrack('local:v', { source: 'local', video: true }), silentTrack('local:a', { source: 'local' })]));
    render(<App />);
    fireEvent.click(nav().getByRole('button', { name: 'Lieblingssongs' }));
    fireEvent.click(screen.getByText('Titel local:a'));
    expect(screen.queryByRole('dialog', { name: 'Läuft gerade' })).toBeNull();

    fireEvent.click(screen.getByText('Titel local:v'));
    const sheet = screen.getByRole('dialog', { name: 'Läuft gerade' });
    expect(root().classList.contains('local-video-open')).toBe(true);
    fireEvent.click(within(sheet).getByRole('button', { name: 'Audio' }));
    expect(localStorage.getItem('keloLocalVideoVisible')).toBe('false');
    expect(root().classList.contains('local-video-open')).toBe(false);
    fireEvent.click(within(sheet).getByRole('button', { name: 'Player einklappen' }));
    expect(screen.queryByRole('dialog', { name: 'Läuft gerade' })).toBeNull();

    // Other changes while the same video goes on leave the closed sheet closed.
    fireEvent.click(screen.getByRole('button', { name: 'Player-Ansicht umschalten' }));
    expect(screen.queryByRole('dialog', { name: 'Läuft gerade' })).toBeNull();
    // With the picture switched on again, the sheet opens for it.
    fireEvent.click(document.querySelector('.desktop-track')!);
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Läuft gerade' })).getByRole('button', { name: 'Video' }));
    expect(root().classList.contains('local-video-open')).toBe(true);
  });
});
