// One harness server and browser per test file, and a fresh harness page for
// each test, closed after it.
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { launchBrowser, type BrowserSession } from '../../support/browser';
import { startPlayerHarness, type PlayerHarnessServer } from './playerHarness';

export interface HarnessPages {
  /** The current test's page. */
  readonly page: Page;
  readonly origin: string;
}

export function harnessPagePerTest(
  open: (context: BrowserContext, origin: string) => Promise<Page>,
  browserOptions: Parameters<typeof launchBrowser>[1] = {},
): HarnessPages {
  let server: PlayerHarnessServer | undefined;
  let browser: BrowserSession | undefined;
  let page: Page | undefined;
  // Building the harness pages takes long on a busy machine.
  beforeAll(async () => {
    server = await startPlayerHarness();
    browser = await launchBrowser(server.origin, browserOptions);
  }, 240_000);
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });
  beforeEach(async () => {
    page = await open(browser!.context, server!.origin);
  });
  afterEach(async () => {
    await page?.close();
  });
  return {
    get page() {
      if (!page) throw new Error('the harness page is opened before each test');
      return page;
    },
    get origin() {
      if (!server) throw new Error('the harness server is started before the first test');
      return server.origin;
    },
  };
}
