// The loopback server that hands the stored UI files to the webview.
import { networkInterfaces } from 'node:os';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { launchApp, type RunningApp } from './support/app';
import { startDesktop, type Desktop } from './support/desktop';

let desktop: Desktop;
let app: RunningApp;
let origin: string;

beforeAll(async () => {
  desktop = await startDesktop();
  app = await launchApp(desktop, { withDriver: true });
  origin = new URL(await app.driver!.getCurrentUrl()).origin;
});

afterAll(async () => {
  await app?.stop();
  await desktop?.stop();
});

describe('page server', () => {
  it('answers any route of the page with index.html', async () => {
    const index = await fetch(`${origin}/`);
    const route = await fetch(`${origin}/search/abc`);
    expect(route.status).toBe(200);
    expect(route.headers.get('content-type')).toBe('text/html; charset=utf-8');
    expect(await route.text()).toBe(await index.text());
  });

  it('types stored files by extension and by content', async () => {
    const html = await (await fetch(`${origin}/index.html`)).text();
    const script = /src="(\/assets\/[^"]+\.js)"/.exec(html)?.[1];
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
