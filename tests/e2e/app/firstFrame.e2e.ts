// The starting frame in the real window: the HTML and stylesheet alone (the
// page as served, without its script) draw the same picture as the page's
// first render in the webview, so taking over shows no change.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { repoRoot } from '../support/browser';
import { differingShare } from '../browser/lookPage';
import { appSessionPerFile } from './support/session';

const { start } = appSessionPerFile();

const LIVE_APP = `const app = document.querySelector('.app');
  return app !== null && Object.keys(app).some((key) => key.startsWith('__reactFiber'));`;

describe('the starting frame in the real window', () => {
  it('draws the same picture before and after the page script takes over', async () => {
    const app = await start({ withDriver: true });
    const driver = app.driver!;
    await driver.wait(async () => (await driver.executeScript(LIVE_APP)) === true, 30_000);
    const settled = 'return [...document.images].every((image) => image.complete) && document.fonts.status === "loaded"';
    await driver.wait(async () => (await driver.executeScript(settled)) === true, 30_000);
    const live = Buffer.from(await driver.takeScreenshot(), 'base64');

    // The same document as served, with its module script left out: what the
    // window shows before that script has run.
    await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
      fetch('/').then((answer) => answer.text()).then((html) => {
        document.open();
        document.write(html.replace(/<script type="module"[^>]*><\\/script>/, ''));
        document.close();
        done();
      });`);
    await driver.wait(async () => (await driver.executeScript('return document.querySelector(".app") !== null')) === true, 30_000);
    expect(await driver.executeScript(LIVE_APP)).toBe(false);
    await driver.wait(async () => (await driver.executeScript(settled)) === true, 30_000);
    const still = Buffer.from(await driver.takeScreenshot(), 'base64');

    // Kept for a look after the run, whatever the outcome.
    const dir = path.join(repoRoot, 'tests/e2e/screenshots');
    mkdirSync(dir, { recursive: true });
    writeFileSync(path.join(dir, 'first-frame.still.png'), still);
    writeFileSync(path.join(dir, 'first-frame.live.png'), live);
    expect(differingShare(still, live)).toBeLessThan(0.002);
  });
});
