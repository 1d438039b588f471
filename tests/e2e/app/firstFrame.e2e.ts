// The starting frame in the real window, for each stored layout: the HTML and
// stylesheet alone (the page as served, without its script) draw the same
// picture as the live page, without the webview's broken-picture sign (this
// desktop has no connection); the page script then adopts that frame's
// elements without a mismatch. And the page takes typing at once after start.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { describe, expect, it } from 'vitest';
import { repoRoot } from '../support/browser';
import { LIVE_PAGE_SCRIPT } from '../support/livePage';
import { differingShare } from '../browser/lookPage';
import { waitUntil } from './support/desktop';
import { appSessionPerFile } from './support/session';

const session = appSessionPerFile();

// Offline, every picture in view ends as a drawn placeholder: the live page
// first tries each picture's own address, which fails. The entry motion has
// ended too, so both pictures are taken at rest.
const SETTLED = `return document.fonts.status === 'loaded' && [...document.images]
  .filter((image) => image.getBoundingClientRect().top < innerHeight)
  .every((image) => image.complete && image.naturalWidth > 0 && new URL(image.src).pathname === '/favicon.svg') &&
  document.getAnimations().every((animation) => animation.playState !== 'running' || animation.effect?.getComputedTiming().iterations === Infinity);`;

async function waitFor(driver: WebDriver, what: string, script: string): Promise<void> {
  await waitUntil(what, async () => ((await driver.executeScript<boolean>(script).catch(() => false)) ? true : undefined), 60_000);
}

let shots = 0;

/**
 * The screen as the display shows it. The driver's own screenshot is no
 * use here: where the webview composites nothing (emulated OpenGL) the
 * engine never answers it.
 */
async function screenshot(driver: WebDriver): Promise<Buffer> {
  await waitFor(driver, 'every picture settled', SETTLED);
  // Decoded and drawn: two frames after every picture has decoded.
  await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    Promise.all([...document.images].map((image) => image.decode().catch(() => {}))).then(() =>
      requestAnimationFrame(() => requestAnimationFrame(() => done())));`);
  const file = path.join(session.desktop.makeTempDir('kelo-first-frame-'), `shot-${shots++}.png`);
  await session.desktop.screenshot(file);
  return readFileSync(file);
}

/**
 * Replaces the document with the page as served, its page script held back
 * (the page starts the script its `data-page-script` link names, once its
 * first frame is up): what the window shows before that script runs.
 * Returns the script's address.
 */
async function showBuiltFrame(driver: WebDriver): Promise<string> {
  const script = await driver.executeAsyncScript<string>(`const done = arguments[arguments.length - 1];
    fetch('/').then((answer) => answer.text()).then((html) => {
      const entry = /<link [^>]*href="([^"]+)"[^>]*data-page-script>/.exec(html);
      document.open();
      document.write(html.replace(entry[0], ''));
      document.close();
      done(entry[1]);
    });`);
  await waitFor(driver, 'the built frame', 'return document.querySelector(".app") !== null');
  return script;
}

/**
 * Runs the page script again on the built frame (a fresh copy of the module,
 * by another address), and tells whether React kept every element of the
 * frame and reported nothing.
 */
async function hydrateBuiltFrame(driver: WebDriver, script: string): Promise<{ built: number; kept: number; problems: string[] }> {
  await driver.executeScript(`window.frameProblems = [];
    const report = console.error;
    console.error = (...args) => { window.frameProblems.push(args.map(String).join(' ')); report.apply(console, args); };
    window.addEventListener('error', (event) => window.frameProblems.push(String(event.message)));
    window.builtFrame = [...document.querySelectorAll('#root *')];
    import(arguments[0] + '?again');`, script);
  await waitFor(driver, 'the page adopting the built frame', LIVE_PAGE_SCRIPT);
  return driver.executeScript(`return {
    built: window.builtFrame.length,
    kept: window.builtFrame.filter((element) => element.isConnected).length,
    problems: window.frameProblems,
  };`);
}

const LAYOUTS: { name: string; stored: Record<string, string> }[] = [
  { name: 'first-start', stored: {} },
  { name: 'queue-closed', stored: { keloNowPlayingOpen: 'false' } },
  { name: 'rail-unpinned', stored: { keloStudioSidebar: 'false' } },
  { name: 'both', stored: { keloNowPlayingOpen: 'false', keloStudioSidebar: 'false' } },
];

describe('the starting frame in the real window', () => {
  it('draws the live page\'s picture before the script, for every stored layout, and is adopted as it stands', async () => {
    const app = await session.start({ withDriver: true });
    const driver = app.driver!;
    for (const { name, stored } of LAYOUTS) {
      await driver.executeScript(
        `localStorage.removeItem('keloNowPlayingOpen');
         localStorage.removeItem('keloStudioSidebar');
         for (const [key, text] of Object.entries(arguments[0])) localStorage.setItem(key, text);`,
        stored,
      );
      await driver.navigate().refresh();
      await waitFor(driver, 'the live page', LIVE_PAGE_SCRIPT);
      const live = await screenshot(driver);

      const script = await showBuiltFrame(driver);
      expect(await driver.executeScript(LIVE_PAGE_SCRIPT)).toBe(false);
      const still = await screenshot(driver);
      // Offline, every picture of the frame is the program's placeholder, drawn.
      const pictures = await driver.executeScript<{ path: string; width: number }[]>(
        'return [...document.images].map((image) => ({ path: new URL(image.src).pathname, width: image.naturalWidth }))',
      );
      expect(pictures.filter(({ path, width }) => path !== '/favicon.svg' || width === 0), name).toEqual([]);

      const share = differingShare(still, live);
      if (share >= 0.002) {
        const dir = path.join(repoRoot, 'tests/e2e/screenshots');
        mkdirSync(dir, { recursive: true });
        writeFileSync(path.join(dir, `first-frame-${name}.still.png`), still);
        writeFileSync(path.join(dir, `first-frame-${name}.live.png`), live);
      }
      expect(share, name).toBeLessThan(0.002);

      const adopted = await hydrateBuiltFrame(driver, script);
      expect(adopted.problems, name).toEqual([]);
      expect(adopted.kept, name).toBe(adopted.built);
    }
  });

  it('takes text typed into the quick search right after start', async () => {
    const app = await session.start({ withDriver: true });
    const driver = app.driver!;
    const field = await driver.findElement(By.css('input[aria-label="Schnellsuche"]'));
    await field.sendKeys('Nordlicht', Key.ENTER);
    await waitUntil(
      'the search page',
      async () => ((await driver.executeScript<boolean>('return [...document.querySelectorAll(".content h1")].some((h) => h.textContent === "Suche")')) ? true : undefined),
      30_000,
    );
    expect(await field.getAttribute('value')).toBe('Nordlicht');
  });
});
