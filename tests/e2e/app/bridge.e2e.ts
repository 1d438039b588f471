// The page's bridge to the shell in the real program: the two commands,
// the bridge's own argument checks, stored state across restarts, and what
// the page's frames may and may not do.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { launchApp, type RunningApp } from './support/app';
import { startDesktop, waitUntil, type Desktop } from './support/desktop';
import { startLoopbackServer, type LoopbackServer } from './support/loopbackServer';
import { invokeInPage } from './support/page';

let desktop: Desktop;
let server: LoopbackServer;
const running: RunningApp[] = [];

// Answers as YouTube Music would for the catalogue path; serves a frame page
// that tries to reach the shell directly and reports what happened.
const FRAME_PAGE = `<!doctype html><script>
  const report = (what) => fetch('/report?' + encodeURIComponent(what));
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kelo;
  report('api:' + typeof window.__KELO__);
  if (!channel) report('no-channel');
  else channel.postMessage(JSON.stringify({ cmd: 'notify_import', args: { count: 7 }, token: '' }))
    .then(() => report('accepted'), (error) => report('refused'));
</script>`;

beforeAll(async () => {
  desktop = await startDesktop();
  server = await startLoopbackServer((request, response) => {
    if (request.url.startsWith('/youtubei/v1/')) {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end('{"contents":{"answer":"ü"}}');
    } else if (request.url === '/frame') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(FRAME_PAGE);
    } else {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><title>elsewhere</title>');
    }
  });
});

afterEach(async () => {
  for (const app of running.splice(0)) await app.stop();
});

afterAll(async () => {
  await server?.close();
  await desktop?.stop();
});

async function startWithDriver(home?: string): Promise<RunningApp> {
  const app = await launchApp(desktop, {
    withDriver: true,
    home,
    env: { KELO_TEST_YOUTUBE_WEB_ORIGIN: server.origin },
  });
  running.push(app);
  return app;
}

describe('notify_import', () => {
  it('shows "KELO DEVED" / "1234 Musikdatei(en) offline verfügbar" and resolves with null', async () => {
    const app = await startWithDriver();
    const before = desktop.notifications().length;
    expect(await invokeInPage(app.driver!, 'notify_import', { count: 1234 })).toEqual({ ok: true, value: null });
    const notification = await waitUntil('the notification', () => desktop.notifications()[before], 10_000);
    expect(notification).toMatchObject({ summary: 'KELO DEVED', body: '1234 Musikdatei(en) offline verfügbar' });
  });

  it.each([
    ['a negative count', { count: -1 }],
    ['a text count', { count: '3' }],
    ['no count', {}],
  ])('refuses %s with the bridge’s own Error and shows nothing', async (_, args) => {
    const app = await startWithDriver();
    const before = desktop.notifications().length;
    const outcome = await invokeInPage(app.driver!, 'notify_import', args);
    expect(outcome).toMatchObject({ ok: false, isError: true });
    expect(outcome.ok === false && outcome.message).toContain('count');
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(desktop.notifications().length).toBe(before);
  });

  it('refuses a command name that does not exist', async () => {
    const app = await startWithDriver();
    expect(await invokeInPage(app.driver!, 'plugin:notification|notify', { title: 'x' })).toMatchObject({
      ok: false,
      isError: true,
    });
  });
});

describe('youtube_music_search_request', () => {
  const search = {
    browse: false,
    body: JSON.stringify({ query: 'Nina Simone', context: {} }),
    clientName: '67',
    clientVersion: '1.20250101.01.00',
    userAgent: 'Mozilla/5.0 (test)',
  };

  it('relays the request and resolves with the answer text', async () => {
    const app = await startWithDriver();
    const seen = server.requests.length;
    const outcome = await invokeInPage(app.driver!, 'youtube_music_search_request', search);
    expect(outcome).toEqual({ ok: true, value: '{"contents":{"answer":"ü"}}' });
    const request = server.requests[seen];
    expect(request).toMatchObject({ method: 'POST', url: '/youtubei/v1/search?prettyPrint=false&alt=json', body: search.body });
    expect(request.headers['x-youtube-client-name']).toBe('67');
    expect(request.headers['user-agent']).toBe('Mozilla/5.0 (test)');
  });

  it('rejects with the relay’s German sentence, exactly', async () => {
    const app = await startWithDriver();
    const outcome = await invokeInPage(app.driver!, 'youtube_music_search_request', {
      ...search,
      body: JSON.stringify({ query: '   ' }),
    });
    expect(outcome).toEqual({
      ok: false,
      isError: true,
      message: 'Der Suchbegriff muss zwischen 1 und 160 Zeichen lang sein.',
    });
  });

  it.each([
    ['browse missing', { ...search, browse: undefined }],
    ['browse as text', { ...search, browse: 'false' }],
    ['userAgent as number', { ...search, userAgent: 5 }],
  ])('refuses %s in the bridge, before anything is sent', async (_, args) => {
    const app = await startWithDriver();
    const seen = server.requests.length;
    const outcome = await invokeInPage(app.driver!, 'youtube_music_search_request', args);
    expect(outcome).toMatchObject({ ok: false, isError: true });
    expect(server.requests.length).toBe(seen);
  });
});

describe('the page', () => {
  it('keeps localStorage across a restart with the same data folder', async () => {
    const first = await startWithDriver();
    const home = first.home;
    await first.driver!.executeScript(`localStorage.setItem('keloShellProbe', '["kept"]');`);
    await first.clickTray('Beenden');
    expect(await first.exit()).toMatchObject({ code: 0 });
    await first.stop();

    const second = await startWithDriver(home);
    expect(await second.driver!.executeScript(`return localStorage.getItem('keloShellProbe');`)).toBe('["kept"]');
  });

  it('stays on its own page when asked to go elsewhere, while frames of other origins still load', async () => {
    const app = await startWithDriver();
    const driver = app.driver!;
    const ownUrl = await driver.getCurrentUrl();
    expect(ownUrl).toMatch(/^http:\/\/localhost:\d+\/$/);

    await driver.executeScript(
      `const frame = document.createElement('iframe'); frame.src = arguments[0] + '/frame'; document.body.append(frame);`,
      server.origin,
    );
    const reports = () => server.requests.filter((r) => r.url.startsWith('/report?')).map((r) => decodeURIComponent(r.url.slice(8)));
    await waitUntil('the frame’s reports', () => (reports().length >= 2 ? true : undefined), 15_000);
    // The frame sees no bridge object, and its direct call is refused.
    expect(reports()).toContain('api:undefined');
    expect(reports()).not.toContain('accepted');
    expect(desktop.notifications().some((n) => n.body.startsWith('7 '))).toBe(false);

    await driver.executeScript(`setTimeout(() => { location.href = arguments[0] + '/away'; }, 0);`, server.origin);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    expect(await driver.getCurrentUrl()).toBe(ownUrl);
    expect(await driver.executeScript('return typeof window.__KELO__')).toBe('object');
  });
});
