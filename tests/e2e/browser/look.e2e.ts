// The look in headless Chromium: the rules that are easy to break, checked on
// computed styles, and screenshots of both layouts with and without the
// now-playing sheet compared with committed references (regenerated only
// with KELO_UPDATE_REFERENCES=1).
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import { launchBrowser, repoRoot, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { compareWithReference, openLookPage, playFirstFavourite, prepareLookContext, styleOf } from './lookPage';

let server: PreviewServer;
let browser: BrowserSession;

beforeAll(async () => {
  server = await startPreviewServer();
  browser = await launchBrowser(server.origin);
  await prepareLookContext(browser.context);
});
afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

const WIDE = { width: 1320, height: 850 };
const rgb = (hex: string) => {
  const [r, g, b] = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
};

async function withPage(viewport: { width: number; height: number }, body: (page: Page) => Promise<void>) {
  const page = await openLookPage(browser.context, server.origin, viewport);
  try {
    await body(page);
  } finally {
    await page.close();
  }
}

describe('tokens per layout and region', () => {
  it.each([
    { width: 1320, accent: '#c6f26a', text: '#f4f4f0', grid: true },
    { width: 840, accent: '#c6f26a', text: '#f4f4f0', grid: true },
    { width: 839, accent: '#ecd9ac', text: '#f3eee2', grid: false },
    { width: 400, accent: '#ecd9ac', text: '#f3eee2', grid: false },
  ])('at $width pixels the accent is $accent', async ({ width, accent, text, grid }) => {
    await withPage({ width, height: 800 }, async (page) => {
      await page.locator('.app').evaluate((app) => app.insertAdjacentHTML('beforeend', '<button class="play-big" id="probe">Probe</button>'));
      expect(await styleOf(page, '#probe', ['background-color', 'color'])).toEqual({ 'background-color': rgb(accent), color: 'rgb(24, 23, 18)' });
      expect((await styleOf(page, 'body', ['color'])).color).toBe(rgb(text));
      expect((await styleOf(page, '.app', ['display'])).display).toBe(grid ? 'grid' : 'block');
      expect(await page.locator('.sidebar').isVisible()).toBe(grid);
      expect(await page.locator('.mobile-nav').isVisible()).toBe(!grid);
    });
  });

  it('takes the sheet colours inside the open now-playing sheet, in both layouts', async () => {
    await withPage(WIDE, async (page) => {
      await playFirstFavourite(page);
      await page.locator('.desktop-track').click();
      const sheet = page.getByRole('dialog', { name: 'Läuft gerade' });
      await sheet.waitFor();
      const lyrics = '.sheet-head .lyrics-button';
      await page.locator(lyrics).click();
      expect((await styleOf(page, lyrics, ['color'])).color).toBe(rgb('#ffe2bc'));
      expect((await styleOf(page, '.dock.player-open', ['color', 'background-color', 'z-index']))).toEqual({
        color: rgb('#fff5e9'),
        'background-color': rgb('#171615'),
        'z-index': '35',
      });
      await page.setViewportSize({ width: 400, height: 800 });
      expect((await styleOf(page, lyrics, ['color'])).color).toBe(rgb('#ffe2bc'));
      // Outside the sheet the layout's accent holds.
      expect(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--accent').trim())).toBe('#ecd9ac');
    });
  });
});

describe('interaction states', () => {
  it('highlights a hovered row only on a device with hover', async () => {
    await withPage(WIDE, async (page) => {
      await page.getByRole('complementary', { name: 'Hauptnavigation' }).getByRole('button', { name: 'Lieblingssongs' }).click();
      const row = page.locator('.content .row').first();
      expect((await styleOf(page, '.content .row', ['background-color']))['background-color']).toBe('rgba(0, 0, 0, 0)');
      await row.hover();
      expect((await styleOf(page, '.content .row', ['background-color']))['background-color']).toBe('rgba(255, 255, 255, 0.04)');

      const cdp = await browser.context.newCDPSession(page);
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      expect(await page.evaluate(() => matchMedia('(hover: none) and (pointer: coarse)').matches)).toBe(true);
      await page.mouse.move(1, 1);
      await row.hover();
      expect((await styleOf(page, '.content .row', ['background-color']))['background-color']).toBe('rgba(0, 0, 0, 0)');
      await cdp.detach();
    });
  });

  it('draws the focus ring for keyboard focus only', async () => {
    await withPage(WIDE, async (page) => {
      const toggle = page.getByRole('button', { name: 'Player-Ansicht umschalten' });
      await toggle.click();
      await toggle.click();
      expect(await toggle.evaluate((element) => element === document.activeElement)).toBe(true);
      expect((await toggle.evaluate((element) => getComputedStyle(element).outlineStyle))).toBe('none');

      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Tab');
      expect(await toggle.evaluate((element) => element === document.activeElement)).toBe(true);
      expect(await toggle.evaluate((element) => {
        const style = getComputedStyle(element);
        return [style.outlineStyle, style.outlineWidth, style.outlineColor, style.outlineOffset];
      })).toEqual(['solid', '2px', rgb('#c6f26a'), '3px']);
    });
  });
});

describe('video placement', () => {
  it('keeps an idle video 1 by 1, transparent and out of reach of clicks, without taking the element away', async () => {
    await withPage(WIDE, async (page) => {
      const offStyle = { width: '1px', height: '1px', opacity: '0', 'pointer-events': 'none' };
      const properties = Object.keys(offStyle);
      expect(await styleOf(page, '.video.off', properties)).toEqual(offStyle);

      await playFirstFavourite(page);
      const youtube = page.locator('.video:has(#yt-host)');
      await expect.poll(() => youtube.getAttribute('class')).toBe('video compact');
      // Polled: the container moves into place over 0.28 s.
      await expect
        .poll(() => styleOf(page, '.video.compact', ['width', 'height', 'right', 'bottom']))
        .toEqual({ width: '258px', height: '200px', right: '12px', bottom: '94px' });

      // The sheet opens: full placement over the picture placeholder.
      await page.locator('.compact-expand').click();
      await expect.poll(() => youtube.getAttribute('class')).toBe('video full');
      const [video, space] = await Promise.all([youtube.boundingBox(), page.locator('.video-space').boundingBox()]);
      expect(Math.round(video!.y)).toBe(Math.round(space!.y));
      expect(Math.round(video!.width)).toBe(Math.round(space!.width));

      // A stored track replaces the video: its container goes off while the player element stays.
      await page.evaluate(() => document.querySelector<HTMLElement>('.video:has(#yt-host)')!.classList.replace('full', 'off'));
      await expect.poll(() => styleOf(page, '.video:has(#yt-host)', properties)).toEqual(offStyle);
      const hit = await page.evaluate(() => document.elementFromPoint(0, innerHeight - 1)?.closest('.video') ?? null);
      expect(hit).toBeNull();
      expect(await page.locator('#yt-host').count()).toBe(1);
    });
  });

  it.each([
    { width: 740, height: 416 },
    // The smallest the sheet makes it, in a window of the least height.
    { width: 284, height: 160 },
  ])('draws the large video\'s shadow as the CSS shadow looks, around a $width by $height box', async ({ width, height }) => {
    const margin = 150;
    await withPage({ width: 2 * (width + 2 * margin), height: height + 2 * margin }, async (page) => {
      await page.locator('style[data-video-shadow]').waitFor({ state: 'attached' });
      // Two boxes on white, where a shadow shows most: the page's own
      // `.video.full` with its drawn ring, and one with the CSS shadow.
      await page.evaluate(({ width, height, margin }) => {
        const stage = document.createElement('div');
        stage.id = 'shadow-stage';
        stage.style.cssText = 'position: fixed; inset: 0; z-index: 1000; background: #fff;';
        const place = (left: number) => `position: absolute; left: ${left}px; top: ${margin}px; width: ${width}px; height: ${height}px; min-height: 0; aspect-ratio: auto; transform: none;`;
        const ring = document.createElement('div');
        ring.className = 'video full';
        ring.style.cssText = place(margin);
        const css = document.createElement('div');
        css.className = 'video full';
        css.style.cssText = `${place(3 * margin + width)} box-shadow: var(--shadow-deep); border-image: none;`;
        stage.append(ring, css);
        document.body.append(stage);
      }, { width, height, margin });
      const around = (left: number) => ({ x: left - margin + 20, y: 20, width: width + 2 * margin - 40, height: height + 2 * margin - 20 });
      const [drawn, css] = await Promise.all([page.screenshot({ clip: around(margin) }), page.screenshot({ clip: around(3 * margin + width) })]);
      const a = PNG.sync.read(drawn);
      const b = PNG.sync.read(css);
      let worst = 0;
      let differing = 0;
      for (let at = 0; at < a.data.length; at += 4) {
        const difference = Math.max(...[0, 1, 2].map((channel) => Math.abs(a.data[at + channel] - b.data[at + channel])));
        worst = Math.max(worst, difference);
        if (difference > 8) differing++;
      }
      if (worst > 48 || differing > a.width * a.height * 0.001) {
        mkdirSync(path.join(repoRoot, 'tests/e2e/screenshots'), { recursive: true });
        writeFileSync(path.join(repoRoot, 'tests/e2e/screenshots', `video-shadow-${width}-drawn.actual.png`), drawn);
        writeFileSync(path.join(repoRoot, 'tests/e2e/screenshots', `video-shadow-${width}-css.actual.png`), css);
      }
      // The shadow is there: dark just below the box, where its drop is deepest.
      expect(a.data[((margin + height + 10 - 20) * a.width + (a.width >> 1)) * 4]).toBeLessThan(140);
      // Blurred alike: the two blurs part only along the rounded corners' edges
      // (about 80 pixels, by up to 33 levels in Chromium); a ring shrunk to
      // fit, cut short or misplaced differs along whole sides.
      expect(worst).toBeLessThanOrEqual(48);
      expect(differing).toBeLessThanOrEqual(a.width * a.height * 0.001);
    });
  });
});

describe('motion', () => {
  it('runs no animation while nothing plays, moves the level meter only where it is seen, and shortens every motion when reduced motion is asked for', async () => {
    await withPage(WIDE, async (page) => {
      await page.waitForTimeout(400);
      const running = () => page.evaluate(() => document.getAnimations().filter((animation) => animation.playState === 'running').length);
      expect(await running()).toBe(0);

      await playFirstFavourite(page);
      // The meter is drawn by a timer, not by an animation that the webview
      // would redraw at the display's rate.
      const meterAnimations = () =>
        page.evaluate(() => document.getAnimations().filter((animation) => (animation.effect as KeyframeEffect | null)?.target?.closest('.meter')).length);
      expect(await meterAnimations()).toBe(0);
      const barScales = () =>
        page.evaluate(() => [...document.querySelectorAll<HTMLElement>('.desktop-track .meter i')].map((bar) => getComputedStyle(bar).transform));
      const rest = await page.evaluate(() => {
        const probe = document.createElement('span');
        probe.className = 'meter';
        probe.innerHTML = '<i></i>';
        document.body.append(probe);
        const transform = getComputedStyle(probe.firstElementChild!).transform;
        probe.remove();
        return transform;
      });
      const first = await barScales();
      await expect.poll(barScales).not.toEqual(first);
      expect(new Set(await barScales()).size).toBeGreaterThan(1);

      // Covered by the sheet, the meter rests.
      await page.locator('.desktop-track').click();
      await page.getByRole('dialog', { name: 'Läuft gerade' }).waitFor();
      await expect.poll(barScales).toEqual([rest, rest, rest, rest]);
      await page.keyboard.press('Escape');
      await expect.poll(async () => (await barScales()).some((transform) => transform !== rest)).toBe(true);

      await page.emulateMedia({ reducedMotion: 'reduce' });
      expect(await styleOf(page, '.app', ['transition-duration'])).toEqual({ 'transition-duration': '1e-05s' });
      await expect.poll(barScales).toEqual([rest, rest, rest, rest]);
      await page.emulateMedia({ reducedMotion: 'no-preference' });
    });
  });
});

const SHOTS = [
  { name: 'wide-1320', viewport: { width: 1320, height: 850 } },
  { name: 'wide-840', viewport: { width: 840, height: 850 } },
  { name: 'narrow-839', viewport: { width: 839, height: 850 } },
  { name: 'narrow-400x800', viewport: { width: 400, height: 800 } },
  { name: 'landscape-800x400', viewport: { width: 800, height: 400 } },
];
// Anti-aliasing and text rendering may differ by a few pixels; a moved or
// restyled region changes far more.
const TOLERATED_SHARE = 0.004;

describe('screenshots against the references', () => {
  it.each(SHOTS)('$name without and with the sheet', async ({ name, viewport }) => {
    await withPage(WIDE, async (page) => {
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await page.setViewportSize(viewport);
      await page.evaluate(() => document.fonts.ready);
      await page.mouse.move(viewport.width - 1, 0);
      const plain = await page.screenshot({ animations: 'disabled', caret: 'hide' });
      expect(compareWithReference(`look-${name}`, plain)).toBeLessThanOrEqual(TOLERATED_SHARE);

      await page.setViewportSize(WIDE);
      await playFirstFavourite(page);
      await page.locator('.desktop-track').click();
      await page.getByRole('dialog', { name: 'Läuft gerade' }).waitFor();
      await page.setViewportSize(viewport);
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      await page.mouse.move(viewport.width - 1, 0);
      const sheet = await page.screenshot({ animations: 'disabled', caret: 'hide' });
      expect(compareWithReference(`look-${name}-sheet`, sheet)).toBeLessThanOrEqual(TOLERATED_SHARE);
    });
  });
});
