// What drawing the page costs in the real webview. Where OpenGL is only
// emulated on the processor, the web process paints with the CPU rasteriser
// (the emulated GPU path costs tens of MiB for the same pixels) and composites
// nothing, unless the user chose otherwise in the environment. The studio's scrolling regions
// draw still scroll bars of their own: the webview's overlay bars fade after
// start and after every scroll, recompositing the window for seconds. The
// page's font stack holds only the families this machine has (fontconfig
// is asked here as the second opinion), so the first layout spends no time
// looking up fonts that are not there. Where the compositor redraws only the
// changed parts of a frame, a text that grows, shrinks and comes back leaves
// the window exactly as it was.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { execFileSync, spawnSync } from 'node:child_process';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { FONT_FAMILIES } from '../../../ui/views/fontStack';
import type { RunningApp } from './support/app';
import { waitUntil } from './support/desktop';
import { webProcessPid } from './support/processTree';
import { appSessionPerFile } from './support/session';

const CPU_PAINTING = 'WEBKIT_SKIA_ENABLE_CPU_RENDERING';

const session = appSessionPerFile();
const start: typeof session.start = (options) => session.start(options);

function webProcessOf(app: RunningApp): Promise<number> {
  return waitUntil('the web process', () => webProcessPid(app.pid), 20_000);
}

/** The environment the program's web process was started with. */
async function webProcessEnvironment(app: RunningApp): Promise<Map<string, string>> {
  const pid = await webProcessOf(app);
  const entries = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').filter(Boolean);
  return new Map(entries.map((entry) => [entry.slice(0, entry.indexOf('=')), entry.slice(entry.indexOf('=') + 1)]));
}

const graphicsDevicePresent = existsSync('/dev/dri') && readdirSync('/dev/dri').some((name) => name.startsWith('renderD'));

describe('how the web process paints', () => {
  const cases: [string, NodeJS.ProcessEnv, string | undefined][] = [
    ['software OpenGL forced', { LIBGL_ALWAYS_SOFTWARE: '1' }, '1'],
    ['software OpenGL forced by driver name', { GALLIUM_DRIVER: 'llvmpipe' }, '1'],
    ['the user chose GPU painting', { [CPU_PAINTING]: '0', LIBGL_ALWAYS_SOFTWARE: '1' }, '0'],
    ['this machine as it is', {}, graphicsDevicePresent ? undefined : '1'],
  ];
  it.each(cases)('%s', async (_, env, expected) => {
    const app = await start({ env });
    await app.mainWindow();
    expect((await webProcessEnvironment(app)).get(CPU_PAINTING)).toBe(expected);
  });
});

/** The names of the web process's threads. */
async function webProcessThreads(app: RunningApp): Promise<string[]> {
  const pid = await webProcessOf(app);
  return readdirSync(`/proc/${pid}/task`).flatMap((task) => {
    try {
      return [readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim()];
    } catch {
      return []; // ended meanwhile
    }
  });
}

describe('how the web process composites', () => {
  // The compositor's threads and the OpenGL emulator's are named for what they are.
  const compositing = (threads: string[]) => threads.some((name) => /Compositor|llvmpipe/.test(name));
  const cases: [string, NodeJS.ProcessEnv, boolean][] = [
    ['software OpenGL forced', { LIBGL_ALWAYS_SOFTWARE: '1' }, false],
    ['the user chose GPU painting', { [CPU_PAINTING]: '0', LIBGL_ALWAYS_SOFTWARE: '1' }, true],
    ['this machine as it is', {}, graphicsDevicePresent],
  ];
  it.each(cases)('%s', async (_, env, expected) => {
    const app = await start({ withDriver: true, env });
    const driver = app.driver!;
    // Drawn: a compositor, where there is one, runs by then.
    await waitUntil('the start page', async () => ((await driver.executeScript('return document.querySelector(".content .home-page") !== null')) ? true : undefined), 30_000);
    await waitUntil('the first frame shown', async () => ((await driver.executeScript('return performance.getEntriesByType("paint").length > 0')) ? true : undefined), 30_000);
    expect(compositing(await webProcessThreads(app))).toBe(expected);
  });
});

describe('scroll bars in the studio', () => {
  it('are the program\'s own, 10 pixels wide, in the content and the queue panel', async () => {
    const app = await start({ withDriver: true });
    const driver = app.driver!;
    await driver.wait(async () => (await driver.executeScript('return document.querySelector(".content .home-page") !== null')) === true, 20_000);
    // Overlay bars would take no width; the program's own bar takes its 10 pixels.
    const widths = await driver.executeScript(`
      return ['.content', '.queue-panel'].map((selector) => {
        const region = document.querySelector(selector);
        region.insertAdjacentHTML('beforeend', '<div style="height: 5000px"></div>');
        const style = getComputedStyle(region);
        const borders = parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
        return [selector, region.offsetWidth - region.clientWidth - borders];
      });`);
    expect(widths).toEqual([
      ['.content', 10],
      ['.queue-panel', 10],
    ]);
  });
});

describe('font stack', () => {
  it('names only the families fontconfig has, in the stylesheet\'s order, then sans-serif', async () => {
    const installed = FONT_FAMILIES.filter((family) => {
      const name = family.replace(/^'|'$/g, '');
      return execFileSync('fc-list', [`:family=${name}`, 'family'], { encoding: 'utf8' }).trim() !== '';
    });
    const app = await start({ withDriver: true });
    const driver = app.driver!;
    const stack = await driver.wait(async () => {
      const value = await driver.executeScript<string>('return getComputedStyle(document.documentElement).getPropertyValue("--font").trim()');
      return value !== '' && (await driver.executeScript('return document.querySelector(".content .home-page") !== null')) ? value : undefined;
    }, 20_000);
    expect(stack).toBe([...installed, 'sans-serif'].join(', '));
  });
});

/** Pixels that differ between two screenshots (ImageMagick's count; 0 when equal). */
function differingPixels(first: string, second: string): number {
  const run = spawnSync('compare', ['-metric', 'AE', first, second, 'null:'], { encoding: 'utf8' });
  if (run.status !== 0 && run.status !== 1) throw new Error(`compare failed: ${run.stderr}`);
  return Number(run.stderr.trim().split(/\s+/)[0]);
}

function colourCount(file: string): number {
  return Number(execFileSync('identify', ['-format', '%k', file], { encoding: 'utf8' }).trim());
}

describe('partial redraws', () => {
  it('leave no stale pixels when a text grows, shrinks and comes back', async () => {
    const app = await start({ withDriver: true });
    const driver = app.driver!;
    const dir = session.desktop.makeTempDir('kelo-redraw-');
    // The player bar's line while nothing plays: a small part of the window.
    const line = '.desktop-track .title';
    await waitUntil('the player bar', async () => ((await driver.executeScript(`return document.querySelector('${line}') !== null`)) ? true : undefined), 30_000);
    // The start page settles first (first paint, pictures, fonts): two equal
    // pictures in a row, of more than the empty window's few colours.
    let shot = 0;
    const take = async () => {
      const file = path.join(dir, `shot-${shot++}.png`);
      await session.desktop.screenshot(file);
      return file;
    };
    let before = await take();
    before = await waitUntil(
      'a settled window',
      async () => {
        const next = await take();
        const settled = differingPixels(before, next) === 0 && colourCount(next) > 100;
        before = next;
        return settled ? next : undefined;
      },
      60_000,
    );
    const original = await driver.executeScript<string>(`return document.querySelector('${line}').textContent`);
    for (const text of [`${original} und noch viel mehr`, original.slice(0, 1), `${original} !`, original]) {
      await driver.executeAsyncScript(
        `const [selector, text, done] = arguments;
         document.querySelector(selector).textContent = text;
         requestAnimationFrame(() => requestAnimationFrame(() => done()));`,
        line,
        text,
      );
    }
    let differing = -1;
    await waitUntil(
      'the window as it was',
      async () => {
        differing = differingPixels(before, await take());
        return differing === 0 ? true : undefined;
      },
      30_000,
    ).catch((error: Error) => {
      throw new Error(`${error.message}: ${differing} pixels differ`);
    });
  });
});
