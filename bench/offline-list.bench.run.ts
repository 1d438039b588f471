// 10,000 stored tracks in the real WebKitGTK page: how soon the downloads
// page shows its first screen of rows and all of them, against one read of
// every record of the store in the same page; and the longest frame while
// scrolling from top to bottom through the downloads page, the library, a
// 5,000-track playlist and the favourites, against the longest idle frame.
// Run by bench/offline-list.bench.sh.
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, type RunningApp } from '../tests/e2e/app/support/app';
import { startDesktop, waitUntil, type Desktop } from '../tests/e2e/app/support/desktop';
import { storeInPage } from '../tests/e2e/app/support/page';
import { longestFrameMs, openDownloads, recordFrames, settle } from './appBench';

const TRACKS = Number(process.env.KELO_BENCH_LIST_TRACKS ?? 10_000);

let desktop: Desktop;
let app: RunningApp | undefined;

beforeAll(async () => {
  desktop = await startDesktop();
});
afterAll(async () => {
  await app?.stop();
  await desktop?.stop();
});

const lastRowTitle = `return [...document.querySelectorAll("main.content .track-list .row .title")].pop()?.textContent ?? null`;
const PLAYLIST_TRACKS = Number(process.env.KELO_BENCH_PLAYLIST_TRACKS ?? 5_000);

/** Scrolls the content area from top to bottom, one step a frame; the longest frame meanwhile. */
async function scrollThrough(driver: WebDriver): Promise<number> {
  await settle(1_000);
  await recordFrames(driver);
  await driver.executeAsyncScript(
    `const done = arguments[0];
     const list = document.querySelector('main.content');
     list.scrollTo(0, 0);
     const step = () => {
       const before = list.scrollTop;
       list.scrollBy(0, 600);
       if (list.scrollTop === before) return done(true);
       requestAnimationFrame(step);
     };
     requestAnimationFrame(step);`,
  );
  return longestFrameMs(driver);
}

async function openRail(driver: WebDriver, label: string): Promise<void> {
  const entry = await waitUntil(label, () => driver.findElement(By.xpath(`//aside[@aria-label="Hauptnavigation"]//button[.//span[text()="${label}"]]`)), 30_000);
  await entry.click();
}

it('lists and scrolls the stored tracks', async () => {
  app = await launchApp(desktop, { withDriver: true });
  const driver = app.driver!;
  await driver.manage().setTimeouts({ script: 600_000 });
  await openDownloads(driver);
  // The records as the import writes them, with a small file each, into the
  // database the page has made at its start (at its own version).
  const seeded = await driver.executeAsyncScript<true | string>(
    `const [count, done] = arguments;
     const open = indexedDB.open('kelo-library');
     open.onerror = () => done(String(open.error));
     open.onsuccess = () => {
       const db = open.result;
       const tx = db.transaction('audio', 'readwrite');
       for (let i = 0; i < count; i++) {
         const id = 'local:' + i.toString(16).padStart(64, '0');
         const title = 'Stück ' + i;
         tx.objectStore('audio').put({ track: { id, title, artist: 'Bench ' + (i % 50), album: 'Album ' + (i % 200), thumb: '/favicon.svg', source: 'local', video: false }, file: new File(['x'.repeat(64)], title + '.wav', { type: 'audio/wav' }) });
       }
       tx.oncomplete = () => { db.close(); done(true); };
     };`,
    TRACKS,
  );
  if (seeded !== true) throw new Error(`storing the records failed: ${seeded}`);
  // A playlist and the favourites of stored copies, as the library keeps them.
  const copies = Array.from({ length: Math.min(PLAYLIST_TRACKS, TRACKS) }, (_, i) => ({
    id: 'local:' + i.toString(16).padStart(64, '0'), title: `Stück ${i}`, artist: `Bench ${i % 50}`, thumb: '/favicon.svg', source: 'local', video: false,
  }));
  await storeInPage(driver, 'playlists', [{ id: 'bench-list', name: 'Bench-Playlist', tracks: copies }]);
  await storeInPage(driver, 'favs', copies);
  // One read of all records in a single transaction: the least any listing can cost.
  const readAllMs = await driver.executeAsyncScript<number>(
    `const done = arguments[0];
     const start = performance.now();
     const open = indexedDB.open('kelo-library');
     open.onsuccess = () => {
       const db = open.result;
       const read = db.transaction('audio', 'readonly').objectStore('audio').getAll();
       read.onsuccess = () => { db.close(); done(performance.now() - start); };
     };`,
  );

  // The program lists the store at start; the downloads page, opened as soon
  // as the rail can be clicked, shows its first screen of rows, then every
  // row. The moments are taken in the page, from the click on the rail on.
  await driver.navigate().refresh();
  const downloadsEntry = await waitUntil('the rail', () => driver.findElement(By.xpath(`//aside[@aria-label="Hauptnavigation"]//button[.//span[text()="Downloads"]]`)), 60_000);
  // A windowed list stands in for the rows it does not render with spacers
  // of their height, so the rows it holds are the rendered ones plus the
  // spacers' height in rows.
  await driver.executeScript(
    `const [count] = arguments;
     const moments = (window.__listMoments = {});
     document.addEventListener('click', () => { moments.openedMs ??= performance.now(); }, { capture: true, once: true });
     const rowsHeld = () => {
       const list = document.querySelector('main.content .downloads-page .windowed-track-list');
       const row = list?.querySelector('.row');
       if (!row) return 0;
       const style = getComputedStyle(list);
       const spacerPx = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
       return list.querySelectorAll('.row').length + Math.round(spacerPx / row.offsetHeight);
     };
     const check = () => {
       const now = performance.now();
       if (moments.openedMs !== undefined && moments.firstRowsMs === undefined && document.querySelector('main.content .downloads-page .track-list .row')) moments.firstRowsMs = now;
       if (moments.openedMs !== undefined && rowsHeld() === count) {
         moments.firstRowsMs ??= now;
         moments.allMs = now;
         return;
       }
       requestAnimationFrame(check);
     };
     requestAnimationFrame(check);`,
    TRACKS,
  );
  await downloadsEntry.click();
  const moments = await waitUntil(
    'every row of the downloads page',
    () => driver.executeScript<{ openedMs: number; firstRowsMs: number; allMs: number } | null>('const m = window.__listMoments; return m.allMs === undefined ? null : m;').then((m) => m ?? undefined),
    120_000,
  );

  await settle(2_000);
  await recordFrames(driver);
  await settle(3_000);
  const idleFrameMs = await longestFrameMs(driver);

  const downloadsFrameMs = await scrollThrough(driver);
  const lastTitle = await driver.executeScript<string | null>(lastRowTitle);
  if (lastTitle !== `Stück ${TRACKS - 1}`) throw new Error(`the end of the list shows ${lastTitle}`);

  await openRail(driver, 'Bibliothek');
  await waitUntil('the library page', async () => ((await driver.executeScript<boolean>('return !!document.querySelector(".library-page .collection-section")')) ? true : undefined), 30_000);
  const libraryFrameMs = await scrollThrough(driver);

  await driver.findElement(By.xpath('//ul[@class="library-rows"]//button[.//*[text()="Bench-Playlist"]]')).click();
  await waitUntil('the playlist', async () => ((await driver.executeScript<boolean>('return !!document.querySelector("main.content .windowed-track-list .row")')) ? true : undefined), 30_000);
  const playlistFrameMs = await scrollThrough(driver);

  await openRail(driver, 'Bibliothek');
  await waitUntil('the library rows', () => driver.findElement(By.xpath('//ul[@class="library-rows"]//button[.//*[text()="Lieblingssongs"]]')), 30_000);
  await driver.findElement(By.xpath('//ul[@class="library-rows"]//button[.//*[text()="Lieblingssongs"]]')).click();
  await waitUntil('the favourites', async () => ((await driver.executeScript<boolean>('return !!document.querySelector("main.content .windowed-track-list .row")')) ? true : undefined), 30_000);
  const favouritesFrameMs = await scrollThrough(driver);

  console.log(
    `listing ${TRACKS} stored tracks: first screen of rows ${(moments.firstRowsMs - moments.openedMs).toFixed(0)} ms after the click that opens the downloads page ` +
      `(clicked ${moments.openedMs.toFixed(0)} ms after page start); every row ${moments.allMs.toFixed(0)} ms after page start; ` +
      `one read of all records ${readAllMs.toFixed(0)} ms; ratio ${(moments.allMs / readAllMs).toFixed(2)}`,
  );
  console.log(
    `scrolling through them, longest frame: downloads ${downloadsFrameMs.toFixed(0)} ms, library ${libraryFrameMs.toFixed(0)} ms, ` +
      `playlist of ${copies.length} ${playlistFrameMs.toFixed(0)} ms, favourites ${favouritesFrameMs.toFixed(0)} ms; idle ${idleFrameMs.toFixed(0)} ms`,
  );
});
