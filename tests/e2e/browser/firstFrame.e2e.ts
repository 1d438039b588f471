// The starting frame written into index.html at build time: it shows before
// the page script runs, fits the stored layout flags, and the page script
// hydrates it: the same elements become live, with no visible change, no
// mismatch, and stored content shown right after. Pictures are offline here
// (the browser session answers no outside address), as on a start without a
// connection.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { pageIsLive } from '../support/livePage';
import { differingShare } from './lookPage';

let server: PreviewServer;
let browser: BrowserSession;

beforeAll(async () => {
  server = await startPreviewServer();
  browser = await launchBrowser(server.origin);
});
afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

const PAGE_SCRIPT = /\/assets\/index-[^/]*\.js$/;

interface OpenedPage {
  page: Page;
  /** Console errors and warnings and uncaught errors of the page. */
  problems: string[];
  /** Lets the held page script load (when opened with `holdScript`). */
  releaseScript: () => void;
}

/**
 * A page of the program with these stored texts. `holdScript` keeps the page
 * script back until `releaseScript`, so the page shows only the built frame.
 */
async function openWithStorage(context: BrowserContext, stored: Record<string, string>, holdScript: boolean): Promise<OpenedPage> {
  const page = await context.newPage();
  const problems: string[] = [];
  page.on('console', (message) => {
    // Pictures from outside fail here by design; the browser reports each.
    if (message.text().startsWith('Failed to load resource')) return;
    if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));
  await page.addInitScript((entries) => {
    localStorage.clear();
    for (const [key, text] of Object.entries(entries)) localStorage.setItem(key, text);
  }, stored);
  let releaseScript = () => {};
  if (holdScript) {
    const released = new Promise<void>((resolve) => (releaseScript = resolve));
    await page.route(PAGE_SCRIPT, async (route) => {
      await released;
      await route.continue().catch(() => {});
    });
  }
  // A held module script holds back DOMContentLoaded too.
  await page.goto(server.origin + '/', { waitUntil: holdScript ? 'commit' : 'load' });
  await page.locator('.app').waitFor();
  return { page, problems, releaseScript };
}

/** Both pages with every picture settled (loaded or failed), the fonts in and the entry motion ended. */
async function settledShot(page: Page): Promise<Buffer> {
  await page.waitForFunction(
    () =>
      [...document.images].every((image) => image.complete) &&
      document.fonts.status === 'loaded' &&
      document.getAnimations().every((animation) => animation.playState !== 'running' || animation.effect?.getComputedTiming().iterations === Infinity),
  );
  return page.screenshot();
}

const layoutClasses = (page: Page) =>
  page.locator('.app').evaluate((app) => [...app.classList].filter((name) => name === 'queue-open' || name === 'rail-pinned'));

describe('the starting frame', () => {
  const cases: { name: string; stored: Record<string, string>; classes: string[] }[] = [
    { name: 'a first start', stored: {}, classes: ['queue-open', 'rail-pinned'] },
    { name: 'the queue panel closed last time', stored: { keloNowPlayingOpen: 'false' }, classes: ['rail-pinned'] },
    { name: 'the sidebar unpinned last time', stored: { keloStudioSidebar: 'false' }, classes: ['queue-open'] },
    { name: 'both changed', stored: { keloNowPlayingOpen: 'false', keloStudioSidebar: '0' }, classes: [] },
    { name: 'unreadable stored flags', stored: { keloNowPlayingOpen: '{', keloStudioSidebar: '' }, classes: ['queue-open', 'rail-pinned'] },
  ];
  it.each(cases)('after $name: drawn before the script runs, then taken over with the same elements and picture', async ({ stored, classes }) => {
    const opened = await openWithStorage(browser.context, stored, true);
    const { page, problems } = opened;
    try {
      expect(await page.evaluate(pageIsLive)).toBe(false);
      expect(await page.locator('template').count()).toBe(0);
      expect(await layoutClasses(page)).toEqual(classes);
      const still = await settledShot(page);
      // Every element of the frame, kept to compare with the live page's.
      await page.evaluate(() => {
        (window as unknown as { builtFrame: Element[] }).builtFrame = [...document.querySelectorAll('#root *')];
      });

      opened.releaseScript();
      await page.waitForFunction(pageIsLive);
      expect(await layoutClasses(page)).toEqual(classes);
      const adopted = await page.evaluate(() => {
        const built = (window as unknown as { builtFrame: Element[] }).builtFrame;
        return { built: built.length, connected: built.filter((element) => element.isConnected).length, apps: document.querySelectorAll('.app').length };
      });
      // React adopted the built elements instead of replacing them.
      expect(adopted.connected).toBe(adopted.built);
      expect(adopted.apps).toBe(1);
      expect(differingShare(still, await settledShot(page))).toBeLessThan(0.002);
      expect(problems).toEqual([]);
    } finally {
      await page.close();
    }
  });

  it('shows no stored content and no outside picture before the script, and the stored library right after', async () => {
    const favourite = { id: 'firstFrame1', title: 'Nachtzug nach Süden', artist: 'Lina Berg', thumb: 'https://i.ytimg.com/vi/firstFrame1/hqdefault.jpg' };
    const stored = {
      recent: JSON.stringify([favourite]),
      favs: JSON.stringify([favourite]),
      playlists: JSON.stringify([{ id: 'pl-first', name: 'Frühstück', tracks: [favourite] }]),
      keloStudioSidebar: 'true',
    };
    const opened = await openWithStorage(browser.context, stored, true);
    const { page, problems } = opened;
    try {
      expect(await page.getByText('Nachtzug nach Süden').count()).toBe(0);
      expect(await page.getByText('Frühstück').count()).toBe(0);
      // Only the program's own placeholder, which cannot fail.
      await page.waitForFunction(() => [...document.images].every((image) => image.complete));
      const pictures = await page.evaluate(() => [...document.images].map((image) => ({ path: new URL(image.src).pathname, width: image.naturalWidth })));
      expect(pictures.length).toBeGreaterThan(0);
      for (const picture of pictures) expect(picture).toEqual({ path: '/favicon.svg', width: expect.any(Number) });
      expect(pictures.every(({ width }) => width > 0)).toBe(true);

      opened.releaseScript();
      await page.getByText('Nachtzug nach Süden').first().waitFor();
      await page.locator('.rail-playlists').getByText('Frühstück').waitFor();
      expect(await page.evaluate(pageIsLive)).toBe(true);
      expect(problems).toEqual([]);
    } finally {
      await page.close();
    }
  });

  it('takes typing into the quick search as soon as the page is live', async () => {
    const { page, problems } = await openWithStorage(browser.context, {}, false);
    try {
      await page.waitForFunction(pageIsLive);
      const field = page.getByRole('searchbox', { name: 'Schnellsuche' }).or(page.getByLabel('Schnellsuche')).first();
      await field.fill('Nordlicht');
      await field.press('Enter');
      await page.locator('.content h1', { hasText: 'Suche' }).waitFor();
      expect(await field.inputValue()).toBe('Nordlicht');
      expect(problems).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
