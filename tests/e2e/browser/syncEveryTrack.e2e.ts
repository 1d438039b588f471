// Every track the program can put into a list survives a save to and a fetch
// from the project's own sync server (the built kelo-sync-server on
// loopback): the validity rules accept artwork only on YouTube's thumbnail
// host, so what the page sends carries such artwork (or the icon) for tracks
// whose own artwork lies elsewhere, while the library keeps its own. Entries
// no artwork can make acceptable (a "commons" stream) stay on the device.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { videoThumbnailUrl } from '../../../ui/catalog/youtubeIds';
import { isValidSnapshot, type LibrarySnapshot } from '../../../ui/state/librarySnapshot';
import type { Track } from '../../../ui/state/track';
import { LOCAL_LIBRARY, openSyncPanelOnLocalLibrary, storedLibrary } from '../../fixtures/sync/syncPanelPage';
import { STORED_ONLY, libraryFromEveryPath, producedTracks } from '../../fixtures/sync/tracksFromEveryPath';
import { launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { startSyncServer, type SyncServer } from '../support/syncServer';
import { fixturesPresent, installPageFakeCatalog, RECORDED_ARTIST } from './pageFakeCatalog';
import { quickSearch } from './searchFakeCatalog';

describe('every track through a save and a fetch', () => {
  let preview: PreviewServer;
  let server: SyncServer;
  let browser: BrowserSession;
  let page: Page;

  const panel = () => page.locator('section.sync-panel');
  async function press(name: 'Abrufen' | 'Speichern', expectedStatus: string) {
    await panel().getByRole('button', { name }).click();
    await panel().locator('button:text-is("Abrufen"):enabled').waitFor();
    expect(await panel().getByRole('status').textContent()).toBe(expectedStatus);
  }
  async function connect(key: string) {
    await panel().getByLabel('HTTPS-Adresse').fill(server.origin);
    await panel().getByLabel('Sync-Schlüssel').fill(key);
  }
  async function storedOnServer(key: string): Promise<LibrarySnapshot> {
    const answer = await server.request({ key });
    expect(answer.status).toBe(200);
    return JSON.parse(answer.body) as LibrarySnapshot;
  }

  beforeAll(async () => {
    preview = await startPreviewServer();
    server = await startSyncServer();
    browser = await launchBrowser(preview.origin, { ignoreHTTPSErrors: true });
    if (fixturesPresent) await installPageFakeCatalog(browser.context);
    await browser.context.route(`${server.origin}/**`, (route) => route.continue());
    page = await browser.context.newPage();
    page.on('dialog', (dialog) => void dialog.accept());
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
    await preview?.stop();
  });

  it('saves a library holding a track of every path and hands it whole to another device', async () => {
    const key = server.addKey();
    const library = libraryFromEveryPath();
    await openSyncPanelOnLocalLibrary(page, preview.origin, library);
    await connect(key);
    await press('Abrufen', 'Der Server ist noch leer.');
    await press('Speichern', 'Gerätestand gespeichert.');

    const stored = await storedOnServer(key);
    expect(isValidSnapshot(stored)).toBe(true);
    // Each path's track, by id, with the artwork the server was sent.
    const sentThumbs: Record<string, string> = {};
    for (const [path, track] of producedTracks()) {
      const thumb = { 'artist page': videoThumbnailUrl(track.id), 'Data API': videoThumbnailUrl(track.id), import: '/favicon.svg' }[path];
      sentThumbs[track.id] = thumb ?? track.thumb;
    }
    sentThumbs[STORED_ONLY.localWithCover.id] = '/favicon.svg';
    sentThumbs[STORED_ONLY.audiusOverHttp.id] = '/favicon.svg';
    sentThumbs[STORED_ONLY.withoutArtwork.id] = videoThumbnailUrl(STORED_ONLY.withoutArtwork.id);
    const thumbsOf = (tracks: Track[]) => tracks.map((t) => [t.id, t.thumb]);
    const expectedThumbs = (tracks: Track[]) =>
      tracks.filter((t) => t.source !== 'commons').map((t) => [t.id, sentThumbs[t.id]]);
    expect(thumbsOf(stored.favs)).toEqual(expectedThumbs(library.favs));
    expect(thumbsOf(stored.recent)).toEqual(expectedThumbs(library.recent));
    expect(stored.playlists.map((p) => [p.id, p.name, thumbsOf(p.tracks)])).toEqual(
      library.playlists.map((p) => [p.id, p.name, expectedThumbs(p.tracks)]),
    );
    // Everything but the artwork travels as the library holds it.
    const artistSong = stored.favs.find((t) => t.id === 'rAn-AWXtHv0');
    expect(artistSong).toEqual({ ...library.favs.find((t) => t.id === 'rAn-AWXtHv0'), thumb: videoThumbnailUrl('rAn-AWXtHv0') });
    // The device keeps its own library, artwork and commons stream included.
    expect(await storedLibrary(page)).toEqual(library);

    // Another device takes the state over and can save it back unchanged.
    await openSyncPanelOnLocalLibrary(page, preview.origin, LOCAL_LIBRARY);
    await connect(key);
    await press('Abrufen', 'Serverstand abgerufen.');
    const { version: _version, ...taken } = stored;
    await expect.poll(() => storedLibrary(page), { timeout: 15_000 }).toEqual(taken);
    await press('Speichern', 'Gerätestand gespeichert.');
    expect(await storedOnServer(key)).toEqual(stored);
  });

  it.skipIf(!fixturesPresent)('saves a favourite taken from a real artist page', async () => {
    const key = server.addKey();
    await openSyncPanelOnLocalLibrary(page, preview.origin, { favs: [], recent: [], playlists: [], region: 'DE' });
    await quickSearch(page, 'beatles');
    await page.locator('.search-artists .artist-result', { hasText: new RegExp(`^${RECORDED_ARTIST.name}↗$`) }).click();
    const imagine = page.locator('.artist-tracks .row', { hasText: 'Imagine' }).first();
    await imagine.getByRole('button', { name: 'Lieblingssong' }).click();
    await expect.poll(async () => (await storedLibrary(page)).favs.map((t) => t.title)).toEqual(['Imagine']);
    const [favourite] = (await storedLibrary(page)).favs;
    expect(favourite.thumb.startsWith('https://i.ytimg.com/')).toBe(false);

    await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Einstellungen' }).click();
    await connect(key);
    await press('Abrufen', 'Der Server ist noch leer.');
    await press('Speichern', 'Gerätestand gespeichert.');
    expect((await storedOnServer(key)).favs).toEqual([{ ...favourite, thumb: videoThumbnailUrl(favourite.id) }]);
  });
});
