// The loopback server that hands the stored UI files to the webview, and
// the page's one port: the library's stored data belongs to it.
import { networkInterfaces } from 'node:os';
import path from 'node:path';

import { By } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { launchApp, pagePortOf, type RunningApp } from './support/app';
import { repoRoot, startDesktop, waitUntil, type Desktop } from './support/desktop';
import { startLoopbackServer } from './support/loopbackServer';
import { storeInPage, waitForPlaylistInRail } from './support/page';

let desktop: Desktop;
let app: RunningApp;
let origin: string;

beforeAll(async () => {
  desktop = await startDesktop();
});

afterAll(async () => {
  await desktop?.stop();
});

describe('page server', () => {
  // One copy per session: this one ends before the next block starts its own.
  beforeAll(async () => {
    app = await launchApp(desktop, { withDriver: true });
    origin = new URL(await app.driver!.getCurrentUrl()).origin;
  });
  afterAll(async () => {
    await app?.stop();
  });

  it('answers any route of the page with index.html', async () => {
    const index = await fetch(`${origin}/`);
    const route = await fetch(`${origin}/search/abc`);
    expect(route.status).toBe(200);
    expect(route.headers.get('content-type')).toBe('text/html; charset=utf-8');
    expect(await route.text()).toBe(await index.text());
  });

  it('types stored files by extension and by content', async () => {
    const html = await (await fetch(`${origin}/index.html`)).text();
    const script = /(?:src|href)="(\/assets\/[^"]+\.js)"/.exec(html)?.[1];
    expect(script).toBeDefined();
    const cases: [string, string][] = [
      [script!, 'text/javascript'],
      ['/favicon.svg', 'image/svg+xml'],
      ['/icon-192.png', 'image/png'],
      ['/manifest.webmanifest', 'application/manifest+json'],
    ];
    for (const [path, type] of cases) {
      const response = await fetch(`${origin}${path}`);
      expect([path, response.status, response.headers.get('content-type')]).toEqual([path, 200, type]);
    }
  });

  it('answers HEAD without a body and refuses other methods', async () => {
    const head = await fetch(`${origin}/`, { method: 'HEAD' });
    expect(head.status).toBe(200);
    expect(await head.text()).toBe('');
    for (const method of ['POST', 'PUT', 'DELETE']) {
      const refused = await fetch(`${origin}/`, { method, body: method === 'DELETE' ? undefined : 'x' });
      expect([method, refused.status]).toEqual([method, 405]);
    }
  });

  it('listens on loopback only', async () => {
    const port = new URL(origin).port;
    const outside = Object.values(networkInterfaces())
      .flat()
      .find((address) => address && address.family === 'IPv4' && !address.internal);
    if (!outside) return; // no non-loopback address on this machine
    await expect(fetch(`http://${outside.address}:${port}/`, { signal: AbortSignal.timeout(3000) })).rejects.toThrow();
  });
});

describe('a port held by another program', () => {
  const bodyText = (running: RunningApp) => running.driver!.executeScript<string>('return document.body.innerText');

  it('shows the program\'s own message, never the other program\'s page, and the library once the port is free again', async () => {
    const home = desktop.makeTempDir('kelo-home-');
    const port = await pagePortOf(home);
    const first = await launchApp(desktop, { home, withDriver: true });
    try {
      await storeInPage(first.driver!, 'playlists', [{ id: 'p1', name: 'Nachtfahrt', tracks: [] }]);
      await first.clickTray('Beenden');
      expect(await first.exit()).toEqual({ code: 0, signal: null });
    } finally {
      await first.stop();
    }

    const other = await startLoopbackServer((_, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end('<h1>Ein fremdes Programm</h1>');
    }, port);
    const second = await launchApp(desktop, { home, withDriver: true });
    try {
      await waitUntil('the message', async () => ((await bodyText(second)).includes(`den Anschluss ${port}`) ? true : undefined), 30_000);
      expect(await bodyText(second)).toContain('Deine Favoriten, Playlists und importierten Titel sind unverändert gespeichert.');
      // Two animation frames: the message has reached the compositor.
      await second.driver!.executeAsyncScript(
        'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));',
      );
      await desktop.screenshot(path.join(repoRoot, 'tests/e2e/screenshots/port-held.png'));

      // Trying again while the port is still held: the message once more.
      await second.driver!.executeScript('document.body.dataset.seen = "1"');
      await second.driver!.findElement(By.linkText('Erneut versuchen')).click();
      await waitUntil(
        'the message shown afresh',
        async () =>
          (await second.driver!.executeScript<boolean>(
            'return !document.body.dataset.seen && document.body.innerText.includes("Erneut versuchen")',
          ))
            ? true
            : undefined,
        30_000,
      );
      expect(other.requests).toEqual([]);

      await other.close();
      await second.driver!.findElement(By.linkText('Erneut versuchen')).click();
      await waitForPlaylistInRail(second.driver!, 'Nachtfahrt');
      expect(new URL(await second.driver!.getCurrentUrl()).origin).toBe(`http://localhost:${port}`);
      expect(other.requests).toEqual([]);
    } finally {
      await other.close();
      await second.stop();
    }
  });
});
