import { afterAll, beforeAll, expect, test } from 'vitest';
import { installFakeShell, launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { gotoLivePage } from '../support/livePage';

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

test('the built page loads from the preview server, finds the shell and cannot reach the internet', async () => {
  const seen: string[] = [];
  await installFakeShell(browser.context, (command) => {
    seen.push(command);
    return 'pong';
  });
  const page = await browser.context.newPage();
  await gotoLivePage(page, server.origin + '/some/route');
  await expect.poll(() => page.title()).toBe('KELO DEVED');
  expect(await page.evaluate(() => window.__KELO__!.invoke('ping'))).toBe('pong');
  // Besides the test's own call, the page makes its first update check at
  // start and reports its (empty) player to the desktop's media controls.
  await expect
    .poll(() => [...new Set(seen)].sort(), { timeout: 15_000 })
    .toEqual(['audio_output_list', 'media_controls_update', 'ping', 'updater:check']);
  const outside = await page.evaluate(() => fetch('https://www.youtube.com/').then(() => 'reached', () => 'blocked'));
  expect(outside).toBe('blocked');
});
