// 10,000 stored tracks in the real WebKitGTK page: how long until the
// downloads page lists them all, against one read of every record of the
// store in the same page; and the longest frame while scrolling through the
// list, against the longest idle frame. Run by bench/offline-list.bench.sh.
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, type RunningApp } from '../tests/e2e/app/support/app';
import { startDesktop, waitUntil, type Desktop } from '../tests/e2e/app/support/desktop';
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

/** The downloads page shows the whole list once the listing is in (long lists render the rows in view). */
const listShown = `return document.querySelector("main.content .windowed-track-list .row") !== null`;
const lastRowTitle = `return [...document.querySelectorAll("main.content .track-list .row .title")].pop()?.textContent ?? null`;

it('lists and scrolls the stored tracks', async () => {
  app = await launchApp(desktop, { withDriver: true });
  const driver = app.driver!;
  await driver.manage().setTimeouts({ script: 600_000 });
  await openDownloads(driver);
  // The records as the import writes them, with a small file each.
  await driver.executeAsyncScript(
    `const [count, done] = arguments;
     const open = indexedDB.open('kelo-library', 1);
     open.onupgradeneeded = () => open.result.createObjectStore('audio', { keyPath: 'track.id' });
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
  // One read of all records in a single transaction: the least any listing can cost.
  const readAllMs = await driver.executeAsyncScript<number>(
    `const done = arguments[0];
     const start = performance.now();
     const open = indexedDB.open('kelo-library', 1);
     open.onsuccess = () => {
       const db = open.result;
       const read = db.transaction('audio', 'readonly').objectStore('audio').getAll();
       read.onsuccess = () => { db.close(); done(performance.now() - start); };
     };`,
  );

  // The program lists the store at start; the downloads page then shows every row.
  await driver.navigate().refresh();
  const listedMs = await (async () => {
    await openDownloads(driver);
    await waitUntil('the listed tracks', async () => ((await driver.executeScript<boolean>(listShown)) ? true : undefined), 600_000);
    return driver.executeScript<number>('return performance.now()');
  })();

  await settle(2_000);
  await recordFrames(driver);
  await settle(3_000);
  const idleFrameMs = await longestFrameMs(driver);

  await recordFrames(driver);
  await driver.executeAsyncScript(
    `const done = arguments[0];
     const list = document.querySelector('main.content');
     const step = () => {
       const before = list.scrollTop;
       list.scrollBy(0, 600);
       if (list.scrollTop === before) return done(true);
       requestAnimationFrame(step);
     };
     requestAnimationFrame(step);`,
  );
  const scrollFrameMs = await longestFrameMs(driver);
  const lastTitle = await driver.executeScript<string | null>(lastRowTitle);
  if (lastTitle !== `Stück ${TRACKS - 1}`) throw new Error(`the end of the list shows ${lastTitle}`);
  console.log(
    `listing ${TRACKS} stored tracks until the downloads page shows them all: ${listedMs.toFixed(0)} ms after page start; ` +
      `one read of all records ${readAllMs.toFixed(0)} ms; ratio ${(listedMs / readAllMs).toFixed(2)}`,
  );
  console.log(`scrolling through them, longest frame: ${scrollFrameMs.toFixed(0)} ms; idle ${idleFrameMs.toFixed(0)} ms; ratio ${(scrollFrameMs / idleFrameMs).toFixed(2)}`);
});
