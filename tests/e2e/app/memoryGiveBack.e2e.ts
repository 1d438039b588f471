// The page's word after an import reaches the web process in the real
// window: the program's extension is loaded there and has the engine give
// memory back; the page works on as before, an import after it included.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { describe, expect, it } from 'vitest';
import { makeTone } from '../support/offlineMedia';
import { waitUntil } from './support/desktop';
import { openDownloads } from './support/page';
import { webProcessPid } from './support/processTree';
import { appSessionPerFile } from './support/session';

const session = appSessionPerFile();

describe('giving memory back after an import', () => {
  it('is done by the engine in the page\'s web process, and the page imports and lists on afterwards', async () => {
    const app = await session.start({ withDriver: true });
    const driver = app.driver!;
    const web = await waitUntil('the web process', () => webProcessPid(app.pid), 20_000);
    expect(readFileSync(`/proc/${web}/maps`, 'utf8')).toContain('libkelo-web-memory.so');

    const answer = await driver.executeAsyncScript<unknown>(
      'const done = arguments[0]; window.__KELO__.invoke("give_back_memory").then(done, (e) => done(String(e)));',
    );
    expect(answer).toEqual({ how: 'engine' });

    const dir = session.desktop.makeTempDir('kelo-give-back-');
    const tone = path.join(dir, 'Nach dem Aufräumen.wav');
    makeTone(tone);
    await openDownloads(driver);
    await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(tone);
    const titles = () => driver.executeScript<string[]>('return [...document.querySelectorAll("main.content .track-list .row .title")].map((title) => title.textContent)');
    await waitUntil('the imported row', async () => ((await titles()).length > 0 ? true : undefined), 30_000);
    expect(await titles()).toEqual(['Nach dem Aufräumen']);
  });
});
