// The sleep timer with the real media element, its minutes made short
// through the harness page's address (the program itself has no such switch).
import type { BrowserContext } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { harnessPagePerTest } from './harness/harnessPages';
import { localTrack, openHarness, playList, seen, storeFile } from './harness/playerHarness';

/** 15 "minutes" last 3 s; the fade takes the last 2 s of them. */
const openShortTimer = async (context: BrowserContext, origin: string) => {
  const page = await openHarness(context, origin);
  await page.goto(`${origin}/player.html?sleepMinuteMs=200&sleepFadeMs=2000`);
  await page.waitForFunction(() => window.__harness?.player !== null && window.__harness.sleepTimer !== null);
  return page;
};
const harness = harnessPagePerTest(openShortTimer);

const element = () =>
  harness.page.evaluate(() => {
    const media = window.__harness.mediaElements[0];
    return { volume: media.volume, paused: media.paused, time: media.currentTime };
  });
const timerKind = () => harness.page.evaluate(() => window.__harness.sleepTimer!.getState().kind);

async function playLong() {
  const long = localTrack('long');
  await storeFile(harness.page, long.id, 'long.wav');
  await harness.page.evaluate(() => window.__harness.player!.setVolume(0.7));
  await playList(harness.page, [long], 0);
  await expect.poll(() => seen(harness.page).then((state) => state.playing), { timeout: 15_000 }).toBe(true);
}

describe('the sleep timer', () => {
  it('fades the file out through the element volume, pauses, and gives the volume back', async () => {
    await playLong();
    await harness.page.evaluate(() => window.__harness.sleepTimer!.start({ kind: 'minutes', minutes: 15 }));
    // Somewhere in the fade: still playing, quieter than the user's setting.
    await expect.poll(element, { timeout: 15_000, interval: 50 }).toMatchObject({ paused: false, volume: expect.toSatisfy((v: number) => v > 0 && v < 0.6) });
    await expect.poll(() => seen(harness.page).then((state) => state.playing), { timeout: 15_000 }).toBe(false);
    expect(await element()).toMatchObject({ paused: true, volume: 0.7 });
    expect(await timerKind()).toBe('off');
    expect(await harness.page.evaluate(() => navigator.mediaSession.playbackState)).toBe('paused');
  });

  it('cancelled, it leaves playback and volume alone past its end', async () => {
    await playLong();
    const startedAt = (await element()).time;
    await harness.page.evaluate(() => window.__harness.sleepTimer!.start({ kind: 'minutes', minutes: 15 }));
    await harness.page.evaluate(() => window.__harness.sleepTimer!.cancel());
    await expect.poll(() => element().then((media) => media.time), { timeout: 20_000 }).toBeGreaterThan(startedAt + 4);
    expect(await element()).toMatchObject({ paused: false, volume: 0.7 });
  });

  it('cancelled during the fade, the volume comes back and playback goes on', async () => {
    await playLong();
    await harness.page.evaluate(() => window.__harness.sleepTimer!.start({ kind: 'minutes', minutes: 15 }));
    await expect.poll(() => element().then((media) => media.volume), { timeout: 15_000, interval: 50 }).toBeLessThan(0.6);
    await harness.page.evaluate(() => window.__harness.sleepTimer!.cancel());
    expect(await element()).toMatchObject({ paused: false, volume: 0.7 });
  });
});
