// What drawing the page costs in the real webview. Where OpenGL is only
// emulated on the processor, the web process paints with the CPU rasteriser
// (the emulated GPU path costs tens of MiB for the same pixels), unless the
// user chose otherwise in the environment. The studio's scrolling regions
// draw still scroll bars of their own: the webview's overlay bars fade after
// start and after every scroll, recompositing the window for seconds. The
// page's font stack holds only the families this machine has (fontconfig
// is asked here as the second opinion), so the first layout spends no time
// looking up fonts that are not there.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { FONT_FAMILIES } from '../../../ui/views/fontStack';
import type { RunningApp } from './support/app';
import { waitUntil } from './support/desktop';
import { appSessionPerFile } from './support/session';

const CPU_PAINTING = 'WEBKIT_SKIA_ENABLE_CPU_RENDERING';

const { start } = appSessionPerFile();

function childrenOf(pid: number): number[] {
  const children: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === pid) children.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return children;
}

/** The environment the program's web process was started with. */
async function webProcessEnvironment(app: RunningApp): Promise<Map<string, string>> {
  const pid = await waitUntil(
    'the web process',
    () => childrenOf(app.pid).find((child) => readFileSync(`/proc/${child}/comm`, 'utf8').startsWith('WebKitWebProces')),
    20_000,
  );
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
