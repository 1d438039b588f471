// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ArtistHit } from '../../catalog/artistHits';
import type { Track } from '../../state/track';
import { Providers, silentTrack, storageWith, WithLibrary } from '../viewTestHarness';
import type { SearchCatalog } from './searchCatalog';
import { SearchView } from './SearchView';

afterEach(cleanup);
beforeEach(() => sessionStorage.clear());

interface Call {
  query: string;
  resolveTracks(tracks: Track[]): void;
  rejectTracks(error: Error): void;
  resolveArtists(hits: ArtistHit[]): void;
}

/** A catalogue whose answers the test gives by hand; the two searches of one run share a call record. */
function fakeCatalog(over: Partial<SearchCatalog> = {}) {
  const calls: Call[] = [];
  const catalog: SearchCatalog = {
    parseYouTubeLink: () => undefined,
    hasDataApiKey: () => false,
    searchDataApi: () => Promise.reject(new Error('unused')),
    // The runner starts the track search first, then the artist search of the same run.
    searchSongsAndVideos: (query) =>
      new Promise((resolve, reject) => {
        calls.push({ query, resolveTracks: resolve, rejectTracks: reject, resolveArtists: () => {} });
      }),
    searchArtists: () =>
      new Promise((resolve) => {
        calls[calls.length - 1].resolveArtists = resolve;
      }),
    catalogErrorText: (error) => (error as Error).message,
    ...over,
  };
  return { catalog, calls };
}

function mount(catalog: SearchCatalog, route: { query?: string; revision?: number } = {}, offline: Track[] = []) {
  const openArtist = vi.fn();
  const storage = storageWith({});
  const view = (r: typeof route) => (
    <Providers storage={storage} offline={offline}>
      <WithLibrary>
        {({ lib }) => <SearchView lib={lib} submittedQuery={r.query} revision={r.revision} openArtist={openArtist} catalog={catalog} />}
      </WithLibrary>
    </Providers>
  );
  const result = render(view(route));
  return { openArtist, rerender: (r: typeof route) => result.rerender(view(r)) };
}

const song = (id: string, artist: string, over: Partial<Track> = {}) => silentTrack(id, { source: undefined, kind: 'song', artist, artists: [artist], ...over });
const chip = (name: string) => screen.getByRole('button', { name });
const rowTitles = () => screen.queryAllByRole('listitem').map((li) => li.querySelector('.title')!.textContent);

describe('SearchView', () => {
  it('starts from the session entries without the dropped source and without an empty state', () => {
    sessionStorage.setItem('lastQ', 'abba ');
    sessionStorage.setItem('keloSearchResultsV2', JSON.stringify([song('s1', 'ABBA'), silentTrack('audius:x')]));
    sessionStorage.setItem('keloArtistResults', JSON.stringify([{ id: 'UC1', name: 'ABBA' }]));
    const { catalog, calls } = fakeCatalog();
    mount(catalog);
    expect((screen.getByLabelText('Musik suchen') as HTMLInputElement).value).toBe('abba ');
    expect(rowTitles()).toEqual(['Titel s1']);
    expect(screen.getByRole('button', { name: /ABBA/ }).className).toBe('artist-result');
    expect(calls).toHaveLength(0);
    expect(screen.queryByText('Keine Treffer für diesen Filter.')).toBeNull();
  });

  it('shows unreadable session entries as empty and "offline" without match as no hits before any search', () => {
    sessionStorage.setItem('keloSearchResultsV2', '{kaputt');
    sessionStorage.setItem('keloArtistResults', '"kein Array"');
    const { catalog } = fakeCatalog();
    mount(catalog);
    expect(rowTitles()).toEqual([]);
    expect(screen.queryByRole('status')).toBeNull();
    fireEvent.click(chip('Auf diesem Gerät'));
    expect(screen.getByRole('status').textContent).toBe('Keine Treffer für diesen Filter.');
  });

  it('follows the typed text with the local matches, without a catalogue search', async () => {
    const offline = [silentTrack('local:1', { source: 'local', title: 'Waterloo', artist: 'ABBA' })];
    const { catalog, calls } = fakeCatalog();
    mount(catalog, {}, offline);
    const field = screen.getByLabelText('Musik suchen');
    fireEvent.change(field, { target: { value: 'water' } });
    await waitFor(() => expect(screen.getByRole('heading', { name: 'Auf diesem Gerät' })).toBeTruthy());
    expect(rowTitles()).toEqual(['Waterloo']);
    fireEvent.change(field, { target: { value: 'queen' } });
    expect(screen.queryByRole('heading', { name: 'Auf diesem Gerät' })).toBeNull();
    expect(calls).toHaveLength(0);
  });

  it('searches again for a new revision of the same text, keeps the filter, and never shows a late older answer', async () => {
    const { catalog, calls } = fakeCatalog();
    const { rerender } = mount(catalog, { query: 'abba', revision: 1 });
    expect(calls.map((c) => c.query)).toEqual(['abba']);
    expect(screen.getByRole('status').textContent).toBe('Suche läuft…');
    fireEvent.click(chip('Songs'));

    rerender({ query: 'abba', revision: 2 });
    expect(calls.map((c) => c.query)).toEqual(['abba', 'abba']);
    await act(async () => {
      calls[1].resolveTracks([song('new', 'ABBA'), silentTrack('vid', { source: undefined, kind: 'video' })]);
      calls[1].resolveArtists([]);
    });
    await act(async () => {
      calls[0].resolveTracks([song('old', 'ABBA')]);
      calls[0].resolveArtists([{ id: 'UCold', name: 'Old' }]);
    });
    expect(rowTitles()).toEqual(['Titel new']);
    expect(screen.getByRole('button', { name: 'Songs' }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.queryByText('Old')).toBeNull();
    expect(JSON.parse(sessionStorage.getItem('keloSearchResultsV2')!).map((t: Track) => t.id)).toEqual(['new', 'vid']);
    expect(sessionStorage.getItem('keloArtistResults')).toBe('[]');
  });

  it('ends "Suche läuft…" when a route without a query cancels the running search', async () => {
    const { catalog, calls } = fakeCatalog();
    const { rerender } = mount(catalog, { query: 'abba', revision: 1 });
    expect(screen.getByRole('status').textContent).toBe('Suche läuft…');
    rerender({});
    await act(async () => {
      calls[0].resolveTracks([song('late', 'ABBA')]);
      calls[0].resolveArtists([]);
    });
    expect(screen.queryByText('Suche läuft…')).toBeNull();
    expect(rowTitles()).toEqual([]);
    expect(calls).toHaveLength(1);
  });

  it('plays a pasted link at once and leaves the session entries alone', () => {
    sessionStorage.setItem('lastQ', 'vorher');
    const link = silentTrack('dQw4w9WgXcQ', { source: undefined, title: 'YouTube-Video', artist: 'YouTube', kind: 'video' });
    const { catalog, calls } = fakeCatalog({ parseYouTubeLink: (text) => (text.trim().startsWith('https://') ? link : undefined) });
    mount(catalog, { query: ' https://youtu.be/dQw4w9WgXcQ ', revision: 1 });
    expect(screen.getByTestId('player-probe').textContent).toBe('dQw4w9WgXcQ@0');
    expect(rowTitles()).toEqual(['YouTube-Video']);
    expect(calls).toHaveLength(0);
    expect(sessionStorage.getItem('lastQ')).toBe('vorher');
    expect(sessionStorage.getItem('keloSearchResultsV2')).toBeNull();
  });

  it('shows artists alone when the track search failed but artists were found', async () => {
    const { catalog, calls } = fakeCatalog();
    mount(catalog, { query: 'abba', revision: 1 });
    await act(async () => {
      calls[0].rejectTracks(new Error('Netz weg'));
      calls[0].resolveArtists([{ id: 'UCabba', name: 'ABBA' }]);
    });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('button', { name: /ABBA/ })).toBeTruthy();
  });

  it('shows five artists under "all", every one under "artists", and opens them with their tracks', async () => {
    const { catalog, calls } = fakeCatalog();
    const { openArtist } = mount(catalog, { query: 'a', revision: 1 });
    const hits = Array.from({ length: 7 }, (_, i) => ({ id: `UC${i}`, name: `Artist ${i}` }));
    const found = [song('s1', 'Artist 3')];
    await act(async () => {
      calls[0].resolveTracks(found);
      calls[0].resolveArtists(hits);
    });
    const artistButtons = () => within(screen.getByRole('heading', { name: 'Künstler' }).parentElement!).getAllByRole('button');
    expect(artistButtons()).toHaveLength(5);
    fireEvent.click(chip('Künstler'));
    expect(artistButtons()).toHaveLength(7);
    fireEvent.click(artistButtons()[3]);
    expect(openArtist).toHaveBeenLastCalledWith('Artist 3', found, hits[3]);

    fireEvent.click(chip('Alle'));
    fireEvent.click(within(screen.getAllByRole('listitem')[0]).getByRole('button', { name: 'Mehr' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Zum Künstlerprofil' }));
    expect(openArtist).toHaveBeenLastCalledWith('Artist 3', [found[0]], undefined);
  });

  it('clears field, results and the session entries with the clear button', async () => {
    const { catalog, calls } = fakeCatalog();
    mount(catalog, { query: 'abba', revision: 1 });
    await act(async () => {
      calls[0].resolveTracks([song('s1', 'ABBA')]);
      calls[0].resolveArtists([{ id: 'UC1', name: 'ABBA' }]);
    });
    expect(sessionStorage.length).toBe(3);
    fireEvent.click(screen.getByRole('button', { name: 'Leeren' }));
    expect((screen.getByLabelText('Musik suchen') as HTMLInputElement).value).toBe('');
    expect(rowTitles()).toEqual([]);
    expect(screen.queryByRole('button', { name: 'Leeren' })).toBeNull();
    expect(sessionStorage.length).toBe(0);
  });
});
