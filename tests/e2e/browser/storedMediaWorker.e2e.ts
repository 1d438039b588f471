// The page's stored-file worker in headless Chromium on the built UI, with
// real IndexedDB: once the page has registered it, it serves each stored
// file under /stored-media/<id>, whole or by byte range, leaves every other
// request to the server, and the player plays a stored file from there.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { seedStoredTracks } from './storedTracks';
import { reloadLivePage, gotoLivePage } from '../support/livePage';

let server: PreviewServer;
let browser: BrowserSession;
let page: Page;
const FIRST_ID = `local:${'0'.repeat(64)}`;

beforeAll(async () => {
  server = await startPreviewServer();
  browser = await launchBrowser(server.origin, { allowServiceWorkers: true });
  page = await browser.context.newPage();
  // The engine's audio element never enters the page; keep the one asked to play.
  await page.addInitScript(() => {
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
      (window as unknown as { lastPlayed: HTMLMediaElement }).lastPlayed = this;
      return play.call(this);
    };
  });
  await gotoLivePage(page, server.origin + '/');
  await seedStoredTracks(page, ['Stille'], 3);
}, 120_000);
afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

const controllingWorker = () => page.evaluate(() => navigator.serviceWorker.controller?.scriptURL ?? null);

/** What the worker answers, with a digest of the body and of the stored bytes it should be. */
function ask(path: string, init: { method?: string; range?: string }, storedFrom?: number, storedTo?: number) {
  return page.evaluate(
    async ({ path, init, storedFrom, storedTo, storedId }) => {
      const hex = async (bytes: ArrayBuffer) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))].map((b) => b.toString(16).padStart(2, '0')).join('');
      const answer = await fetch(path, { method: init.method ?? 'GET', headers: init.range ? { Range: init.range } : {} });
      const body = await answer.arrayBuffer();
      const stored = await new Promise<Blob>((resolve) => {
        const open = indexedDB.open('kelo-library');
        open.onsuccess = () => {
          const read = open.result.transaction('audio').objectStore('audio').get(storedId);
          read.onsuccess = () => {
            open.result.close();
            resolve(read.result.file);
          };
        };
      });
      return {
        status: answer.status,
        range: answer.headers.get('Content-Range'),
        length: answer.headers.get('Content-Length'),
        type: answer.headers.get('Content-Type'),
        bodyBytes: body.byteLength,
        matchesStored: storedFrom === undefined ? null : (await hex(body)) === (await hex(await stored.slice(storedFrom, storedTo).arrayBuffer())),
        storedSize: stored.size,
      };
    },
    { path, init, storedFrom, storedTo, storedId: FIRST_ID },
  );
}

describe('the stored-file worker', () => {
  it('takes control of the page after the page registers it', async () => {
    await expect.poll(controllingWorker, { timeout: 30_000 }).toBe(server.origin + '/stored-media-worker.js');
  });

  it('serves a stored file whole and by byte range', async () => {
    const path = `/stored-media/${encodeURIComponent(FIRST_ID)}`;
    const whole = await ask(path, {}, 0);
    const size = whole.storedSize;
    expect(whole).toMatchObject({ status: 200, range: null, length: String(size), type: 'audio/wav', bodyBytes: size, matchesStored: true });
    const cases: [string, Partial<Awaited<ReturnType<typeof ask>>>, number, number][] = [
      ['bytes=100-199', { status: 206, range: `bytes 100-199/${size}`, length: '100', bodyBytes: 100 }, 100, 200],
      ['bytes=40000-', { status: 206, range: `bytes 40000-${size - 1}/${size}`, bodyBytes: size - 40000 }, 40000, size],
      ['bytes=-16', { status: 206, range: `bytes ${size - 16}-${size - 1}/${size}`, bodyBytes: 16 }, size - 16, size],
    ];
    for (const [asked, expected, from, to] of cases) {
      expect({ asked, ...(await ask(path, { range: asked }, from, to)) }).toMatchObject({ asked, ...expected, matchesStored: true });
    }
    expect(await ask(path, { range: `bytes=${size}-` })).toMatchObject({ status: 416, range: `bytes */${size}`, bodyBytes: 0 });
    expect(await ask(path, { method: 'HEAD' })).toMatchObject({ status: 200, length: String(size), bodyBytes: 0 });
  });

  it('answers 404 for an id with no stored file, and leaves the page\'s own files to the server', async () => {
    expect(await ask(`/stored-media/${encodeURIComponent('local:' + 'f'.repeat(64))}`, {})).toMatchObject({ status: 404, bodyBytes: 0 });
    const own = await page.evaluate(async () => {
      const answer = await fetch('/favicon.svg');
      return { status: answer.status, type: answer.headers.get('Content-Type') };
    });
    expect(own).toMatchObject({ status: 200, type: expect.stringContaining('svg') });
  });

  it('is where the player plays a stored file from', async () => {
    await reloadLivePage(page);
    await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Downloads' }).click();
    await page.locator('main.content .track-list .row', { hasText: 'Stille' }).click();
    const played = () =>
      page.evaluate(() => {
        const element = (window as unknown as { lastPlayed?: HTMLMediaElement }).lastPlayed;
        return element ? { source: element.getAttribute('src'), advanced: element.currentTime > 0.3, error: element.error?.code ?? null } : null;
      });
    await expect.poll(played, { timeout: 30_000 }).toEqual({ source: `/stored-media/${encodeURIComponent(FIRST_ID)}`, advanced: true, error: null });
  });

  it('still serves once a newer build has upgraded the database, as the old worker does until the page loads the new one', async () => {
    const upgraded = await page.evaluate(
      () =>
        new Promise<number>((resolve, reject) => {
          const probe = indexedDB.open('kelo-library');
          probe.onsuccess = () => {
            const next = probe.result.version + 1;
            probe.result.close();
            const open = indexedDB.open('kelo-library', next);
            open.onupgradeneeded = () => open.result.createObjectStore('a-later-store');
            open.onsuccess = () => {
              open.result.close();
              resolve(next);
            };
            open.onerror = () => reject(open.error);
          };
        }),
    );
    expect(upgraded).toBeGreaterThan(2);
    expect(await ask(`/stored-media/${encodeURIComponent(FIRST_ID)}`, {}, 0)).toMatchObject({ status: 200, matchesStored: true });
  });
});
