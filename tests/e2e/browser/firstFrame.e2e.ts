// The starting frame written into index.html at build time: it shows before
// the page script runs, fits the stored layout flags, and the page's own first
// render replaces it without a visible change.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { differingShare } from './lookPage';

let server: PreviewServer;
let browser: BrowserSession;

beforeAll(async () => {
  server = await startPreviewServer();
  browser = await launchBrowser(server.origin);
  // Every picture the same plain square, so both frames show the same pixels.
  const square = Buffer.from(
    '89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005000201a5a8f0a10000000049454e44ae426082',
    'hex',
  );
  await browser.context.route(/^https:\/\/(i\.ytimg\.com|lh3\.googleusercontent\.com)\//, (route) => route.fulfill({ body: square, contentType: 'image/png' }));
});
afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

const WINDOW = { width: 1320, height: 850 };

/** A page of the program with these stored texts; without its script when `withScript` is false. */
async function openWithStorage(context: BrowserContext, stored: Record<string, string>, withScript: boolean): Promise<Page> {
  const page = await context.newPage();
  await page.setViewportSize(WINDOW);
  await page.addInitScript((entries) => {
    localStorage.clear();
    for (const [key, text] of Object.entries(entries)) localStorage.setItem(key, text);
  }, stored);
  if (!withScript) await page.route(/\/assets\/index-[^/]*\.js$/, (route) => route.abort());
  await page.goto(server.origin + '/');
  await page.locator('.app').waitFor();
  return page;
}

const isLive = (page: Page) =>
  page.locator('.app').evaluate((app) => Object.keys(app).some((key) => key.startsWith('__reactFiber')));

async function settledShot(page: Page): Promise<Buffer> {
  await page.waitForFunction(() => [...document.images].every((image) => image.complete));
  return page.screenshot();
}

describe('the starting frame', () => {
  const cases: { name: string; stored: Record<string, string>; classes: string[] }[] = [
    { name: 'a first start', stored: {}, classes: ['queue-open', 'rail-pinned'] },
    { name: 'the queue panel closed last time', stored: { keloNowPlayingOpen: 'false' }, classes: ['rail-pinned'] },
    { name: 'the sidebar unpinned last time', stored: { keloStudioSidebar: 'false' }, classes: ['queue-open'] },
    { name: 'both changed', stored: { keloNowPlayingOpen: 'false', keloStudioSidebar: '0' }, classes: [] },
    { name: 'unreadable stored flags', stored: { keloNowPlayingOpen: '{', keloStudioSidebar: '' }, classes: ['queue-open', 'rail-pinned'] },
  ];
  it.each(cases)('after $name: drawn before the script runs, then replaced by the same picture', async ({ stored, classes }) => {
    const still = await openWithStorage(browser.context, stored, false);
    const live = await openWithStorage(browser.context, stored, true);
    try {
      expect(await isLive(still)).toBe(false);
      expect(await still.locator('template').count()).toBe(0);
      const layoutClasses = (page: Page) =>
        page.locator('.app').evaluate((app) => [...app.classList].filter((name) => name === 'queue-open' || name === 'rail-pinned'));
      expect(await layoutClasses(still)).toEqual(classes);

      await live.waitForFunction(() => {
        const app = document.querySelector('.app');
        return app !== null && Object.keys(app).some((key) => key.startsWith('__reactFiber'));
      });
      expect(await layoutClasses(live)).toEqual(classes);
      // One document root: the static frame is gone, not left beside the live one.
      expect(await live.locator('#root > .app').count()).toBe(1);
      expect(differingShare(await settledShot(still), await settledShot(live))).toBeLessThan(0.002);
    } finally {
      await still.close();
      await live.close();
    }
  });

  it('gives way to the stored library once the page has rendered', async () => {
    const favourite = { id: 'firstFrame1', title: 'Nachtzug nach Süden', artist: 'Lina Berg', thumb: 'https://i.ytimg.com/vi/firstFrame1/hqdefault.jpg' };
    const stored = { recent: JSON.stringify([favourite]), favs: JSON.stringify([favourite]) };
    const still = await openWithStorage(browser.context, stored, false);
    const live = await openWithStorage(browser.context, stored, true);
    try {
      expect(await still.getByText('Nachtzug nach Süden').count()).toBe(0);
      await live.getByText('Nachtzug nach Süden').first().waitFor();
      expect(await isLive(live)).toBe(true);
    } finally {
      await still.close();
      await live.close();
    }
  });
});
