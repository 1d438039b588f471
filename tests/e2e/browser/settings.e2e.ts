// The settings page in headless Chromium on the built UI: the charts country
// only with a Data API key, the whole response cache emptied by a country
// change and by the cache button, whose notice lives as long as the page.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, screenshot, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { gotoLivePage } from '../support/livePage';

const CACHE_ENTRIES = {
  'cache:charts:DE': '{"t":1,"v":[]}',
  'cache:search:beatles': '{"t":1,"v":[]}',
  'cache:artist:UCxyz': '{"t":1,"v":{}}',
};

describe('settings page', () => {
  let preview: PreviewServer;
  let browser: BrowserSession;
  let page: Page;

  beforeAll(async () => {
    preview = await startPreviewServer();
    browser = await launchBrowser(preview.origin);
    page = await browser.context.newPage();
  });
  afterAll(async () => {
    await browser?.close();
    await preview?.stop();
  });

  const nav = () => page.getByRole('complementary', { name: 'Hauptnavigation' });
  // The page's code arrives on first opening; its sync panel stores its
  // address field once mounted, so wait for the panel and the frame after it.
  const openSettings = async () => {
    await nav().getByRole('button', { name: 'Einstellungen' }).click();
    await page.locator('section.sync-panel').waitFor();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  };
  const leaveAndReturn = async () => {
    await nav().getByRole('button', { name: 'Startseite' }).click();
    await openSettings();
  };
  const storedKeys = () => page.evaluate(() => Object.keys(localStorage).sort());
  const fillCache = () =>
    page.evaluate((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, CACHE_ENTRIES);

  it('clears only the cache with the button and shows the notice until the page is left', async () => {
    await gotoLivePage(page, preview.origin + '/');
    await fillCache();
    await openSettings();
    expect(await page.getByRole('heading', { name: 'Charts-Land' }).count()).toBe(0);
    const keysBefore = await storedKeys();

    await page.getByRole('button', { name: 'Zwischenspeicher leeren' }).click();
    const notice = page.locator('.settings-cache-row').getByRole('status');
    expect(await notice.textContent()).toBe('Zwischenspeicher geleert');
    expect(await storedKeys()).toEqual(keysBefore.filter((key) => !key.startsWith('cache:')));
    expect(await page.locator('.settings-page p.muted.small').textContent()).toBe(
      'Musik und Videos kommen über den offiziellen YouTube-Player. Es gelten die Nutzungsbedingungen von YouTube.',
    );
    // The sync panel follows the settings page.
    expect(await page.locator('main.content > *').evaluateAll((nodes) => nodes.map((n) => n.className))).toEqual([
      'page settings-page',
      'panel glass sync-panel',
    ]);
    await page.locator('.sync-panel').getByLabel('Sync-Schlüssel').fill('x');
    expect(await notice.textContent()).toBe('Zwischenspeicher geleert');

    await leaveAndReturn();
    expect(await page.locator('.settings-cache-row').getByRole('status').textContent()).toBe('');
  });

  it('offers the charts country with a Data API key and empties the whole cache on a change', async () => {
    await page.evaluate(() => localStorage.setItem('ytKey', 'test-key'));
    await leaveAndReturn();
    await fillCache();
    const country = page.getByRole('combobox', { name: 'Charts-Land' });
    expect(await country.inputValue()).toBe('DE');
    expect(await country.locator('option').evaluateAll((options) => options.map((o) => [(o as HTMLOptionElement).value, o.textContent]))).toEqual([
      ['DE', 'Deutschland'],
      ['AT', 'Österreich'],
      ['CH', 'Schweiz'],
      ['US', 'USA'],
      ['GB', 'Großbritannien'],
      ['TR', 'Türkei'],
    ]);
    await screenshot(page, 'settings-with-charts-country');

    await country.selectOption('TR');
    await expect.poll(() => page.evaluate(() => localStorage.getItem('region')), { timeout: 15_000 }).toBe('"TR"');
    const keys = await storedKeys();
    expect(keys.filter((key) => key.startsWith('cache:'))).toEqual([]);
    expect(keys).toContain('ytKey');
    expect(await country.inputValue()).toBe('TR');
  });
});
