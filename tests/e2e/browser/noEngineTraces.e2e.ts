// The page shows nothing of the web engine under it: pictures that cannot
// load show the program's placeholder, a right-click opens the program's
// own row menu, icon-only buttons name themselves in German on hover, the
// import is a button of ours, words never break inside at the smallest
// window, and the sheet keeps its title and controls in view there.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { LRCLIB_SEARCH_URL } from '../../../ui/catalog/endpoints';
import { launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { LOOK_TRACKS, openLookPage, playFirstFavourite, prepareLookContext } from './lookPage';
import { reloadLivePage } from '../support/livePage';

let server: PreviewServer;
let browser: BrowserSession;

beforeAll(async () => {
  server = await startPreviewServer();
  browser = await launchBrowser(server.origin);
  await prepareLookContext(browser.context);
});
afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

/** The window's least inner size. */
const SMALLEST = { width: 850, height: 540 };
const eventually = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 15_000 });

async function withPage(viewport: { width: number; height: number }, body: (page: Page) => Promise<void>) {
  const page = await openLookPage(browser.context, server.origin, viewport);
  try {
    await body(page);
  } finally {
    await page.close();
  }
}

const openFavourites = async (page: Page) => {
  await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Lieblingssongs' }).click();
  await page.locator('.content .row').first().waitFor();
};

/** Every picture on the page that has finished loading: its address and whether it drew. */
const pictures = (page: Page) =>
  page.locator('img').evaluateAll((images) =>
    (images as HTMLImageElement[]).filter((image) => image.complete).map((image) => ({ src: image.currentSrc, drawn: image.naturalWidth > 0 })),
  );

/** Words of the given elements that the layout split over two lines. */
const brokenWords = (page: Page, selector: string) =>
  page.locator(selector).evaluateAll((elements) => {
    const broken: string[] = [];
    for (const element of elements) {
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const text = node.textContent ?? '';
        for (const match of text.matchAll(/\S+/g)) {
          const range = document.createRange();
          range.setStart(node, match.index);
          range.setEnd(node, match.index + match[0].length);
          const lines = new Set([...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.top)));
          if (lines.size > 1) broken.push(match[0]);
        }
      }
    }
    return broken;
  });

describe('pictures', () => {
  it('shows the placeholder for every cover that cannot load, and no broken picture anywhere', async () => {
    await withPage({ width: 1320, height: 850 }, async (page) => {
      // No connection: every thumbnail fails.
      await page.route(/^https:\/\/i\.ytimg\.com\//, (route) => route.abort('internetdisconnected'));
      await reloadLivePage(page);
      await page.locator('.content h1').first().waitFor();
      // The start page's feature keeps its colour background instead.
      await eventually(() => page.locator('.home-feature-art').count()).toBe(0);
      await openFavourites(page);
      await page.locator('.content .row').first().click();
      await page.locator('.app.is-playing').waitFor();
      await eventually(async () => (await pictures(page)).filter((picture) => picture.src.endsWith('/favicon.svg')).length).toBeGreaterThanOrEqual(
        LOOK_TRACKS.length + 2, // the rows, the player bar and the queue panel
      );
      expect((await pictures(page)).filter((picture) => !picture.drawn)).toEqual([]);
    });
  });
});

describe('row menu', () => {
  it('opens at the pointer on a right-click, upwards in the lower half, with the entries of "Mehr"', async () => {
    await withPage({ width: 1320, height: 850 }, async (page) => {
      await openFavourites(page);
      const row = page.locator('.content .row').nth(1);
      const box = (await row.boundingBox())!;
      const pointer = { x: box.x + 200, y: box.y + 20 };
      await page.mouse.click(pointer.x, pointer.y, { button: 'right' });
      const menu = row.getByRole('menu');
      await menu.waitFor();
      expect(await menu.getByRole('menuitem').allTextContents()).toEqual([' Zur Playlist']);
      const opened = (await menu.boundingBox())!;
      expect(Math.abs(opened.x - pointer.x)).toBeLessThanOrEqual(1);
      expect(Math.abs(opened.y - pointer.y)).toBeLessThanOrEqual(1);
      // A right-click plays nothing.
      expect(await page.locator('.app.is-playing').count()).toBe(0);

      // Another row's right-click moves the menu there; low in the window it opens upwards.
      await page.setViewportSize({ width: 1320, height: 400 });
      const lower = page.locator('.content .row').nth(3);
      await lower.scrollIntoViewIfNeeded();
      const lowerBox = (await lower.boundingBox())!;
      const low = { x: lowerBox.x + lowerBox.width - 20, y: lowerBox.y + 30 };
      expect(low.y).toBeGreaterThan(200);
      await page.mouse.click(low.x, low.y, { button: 'right' });
      const lowerMenu = lower.getByRole('menu');
      await lowerMenu.waitFor();
      expect(await row.getByRole('menu').count()).toBe(0);
      const up = (await lowerMenu.boundingBox())!;
      expect(Math.abs(up.y + up.height - low.y)).toBeLessThanOrEqual(1);
      expect(up.x + up.width).toBeLessThanOrEqual(lowerBox.x + lowerBox.width + 1);

      // Its "Mehr" button closes it, and the entry still works.
      await lower.getByRole('button', { name: 'Mehr' }).click();
      await eventually(() => lowerMenu.count()).toBe(0);
    });
  });
});

describe('tooltips', () => {
  it('gives every icon-only button its German label as tooltip, on the pages, the bars and the sheet', async () => {
    await withPage({ width: 1320, height: 850 }, async (page) => {
      const untitled = () =>
        page.locator('button[aria-label]').evaluateAll((buttons) =>
          buttons
            .filter((button) => (button as HTMLElement).innerText.trim() === '' || button.classList.contains('lyrics-button'))
            .filter((button) => button.getAttribute('title') !== button.getAttribute('aria-label'))
            .map((button) => button.getAttribute('aria-label')),
        );
      const iconButtons = () => page.locator('button[title]').count();
      expect(await untitled()).toEqual([]);
      await playFirstFavourite(page);
      expect(await untitled()).toEqual([]);
      expect(await page.locator('.content .row button[title="Mehr"]').count()).toBe(LOOK_TRACKS.length);
      await page.locator('.desktop-track').click();
      await page.locator('.now-playing .np-title').waitFor();
      expect(await untitled()).toEqual([]);
      expect(await iconButtons()).toBeGreaterThan(15);
    });
  });
});

describe('the smallest window', () => {
  it('breaks no word inside on the start page, the lists and the sheet, and shows the sheet\'s title and controls unscrolled', async () => {
    await withPage(SMALLEST, async (page) => {
      const texts = 'h1, h2, h3, .title, .sub, .muted, .rail-text, p';
      await page.locator('.home-feature h2').waitFor();
      expect(await brokenWords(page, texts)).toEqual([]);
      await playFirstFavourite(page);
      expect(await brokenWords(page, texts)).toEqual([]);
      await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Einstellungen' }).click();
      await page.locator('.sync-panel').waitFor();
      expect(await brokenWords(page, texts)).toEqual([]);

      await page.locator('.desktop-track').click();
      await page.locator('.now-playing .np-title').waitFor();
      expect(await brokenWords(page, '.now-playing h2, .now-playing p')).toEqual([]);
      const inView = await page.evaluate(() => {
        const bottom = (selector: string) => document.querySelector(selector)!.getBoundingClientRect().bottom;
        return {
          scrolled: document.querySelector('.dock')!.scrollTop,
          title: bottom('.np-title') <= window.innerHeight,
          controls: bottom('.controls') <= window.innerHeight,
          video: document.querySelector('.video.full')!.getBoundingClientRect().height >= 160,
        };
      });
      expect(inView).toEqual({ scrolled: 0, title: true, controls: true, video: true });
    });
  });

  it('brings the lyrics into view when they are opened', async () => {
    await withPage(SMALLEST, async (page) => {
      await page.route(`${LRCLIB_SEARCH_URL}**`, (route) => route.fulfill({ json: [] }));
      await playFirstFavourite(page);
      await page.locator('.desktop-track').click();
      await page.locator('.now-playing .np-title').waitFor();
      const lyricsTop = () => page.evaluate(() => document.querySelector('.lyrics-section')?.getBoundingClientRect().top ?? Number.NaN);
      await page.getByRole('button', { name: 'Songtext', exact: true }).last().click();
      await eventually(async () => {
        const top = await lyricsTop();
        return top >= 0 && top < SMALLEST.height / 3;
      }).toBe(true);

      // From the player bar, with the sheet: the same.
      await page.keyboard.press('Escape');
      await page.locator('.now-playing').waitFor({ state: 'detached' });
      await page.locator('.desktop-extra .lyrics-button').click();
      await page.locator('.now-playing').waitFor();
      await eventually(async () => {
        const top = await lyricsTop();
        return top >= 0 && top < SMALLEST.height / 3;
      }).toBe(true);
    });
  });
});

describe('import control', () => {
  it('is a German button that opens the file chooser, and shows no file name after an import', async () => {
    await withPage({ width: 1320, height: 850 }, async (page) => {
      await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Downloads' }).click();
      const button = page.locator('button.file-button');
      await button.waitFor();
      expect(await button.innerText()).toBe('Musikdateien auswählen');
      // The webview's own control (English words, the last file's name) is out of sight.
      expect((await page.locator('input[type="file"]').boundingBox())?.width ?? 0).toBeLessThanOrEqual(1);
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button.click()]);
      expect(chooser.isMultiple()).toBe(true);
      await chooser.setFiles({ name: 'Stille.wav', mimeType: 'audio/wav', buffer: silentWav() });
      await eventually(() => page.locator('.import-panel [role="status"]').textContent()).toBe('1 Datei(en) importiert.');
      expect(await page.locator('.import-panel').innerText()).not.toContain('Stille.wav');
    });
  });
});

/** Half a second of 8 kHz mono silence. */
function silentWav(): Buffer {
  const samples = 4000;
  const wav = Buffer.alloc(44 + samples * 2);
  wav.write('RIFF', 0);
  wav.writeUInt32LE(36 + samples * 2, 4);
  wav.write('WAVEfmt ', 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(8000, 24);
  wav.writeUInt32LE(16000, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36);
  wav.writeUInt32LE(samples * 2, 40);
  return wav;
}
