// Taking up where the last run left off, with the real media element and the
// page's real storage: a reload stands in for a new start of the program.
import { describe, expect, it } from 'vitest';
import { PLAYBACK_SESSION_KEY } from '../../../ui/state/storageKeys';
import { harnessPagePerTest } from './harness/harnessPages';
import { localTrack, openHarness, playList, seen, storeFile } from './harness/playerHarness';

const harness = harnessPagePerTest(openHarness, { keepPlaybackSession: true });
const pollState = (timeout = 15_000) => expect.poll(() => seen(harness.page), { timeout });
const reports = () => harness.page.evaluate(() => window.__harness.reports);
const toggle = () => harness.page.evaluate(() => window.__harness.player!.toggle());

async function reloadHarness() {
  await harness.page.reload();
  await harness.page.waitForFunction(() => window.__harness?.player !== null);
}

describe('the session of the last run', () => {
  it('comes back paused at the stored position, reports nothing, and plays on from there', async () => {
    const [long, a] = [localTrack('long'), localTrack('a')];
    await storeFile(harness.page, long.id, 'long.wav');
    await playList(harness.page, [a, long], 1);
    await pollState().toMatchObject({ currentId: long.id, playing: true });
    await harness.page.evaluate(() => {
      window.__harness.player!.seek(20);
      window.__harness.player!.setVolume(0.5);
      window.__harness.player!.cycleRepeat();
    });
    await expect.poll(() => seen(harness.page).then((state) => state.time)).toBeGreaterThan(20.2);

    await reloadHarness();
    const restored = await seen(harness.page);
    expect(restored).toMatchObject({ currentId: long.id, index: 1, playing: false, error: '' });
    expect(restored.time).toBeGreaterThanOrEqual(20);
    expect(restored.time).toBeLessThan(26);
    expect(await harness.page.evaluate(() => ({ volume: window.__harness.player!.volume, repeat: window.__harness.player!.repeat }))).toEqual({
      volume: 0.5,
      repeat: 'all',
    });
    expect(await reports()).toEqual([]);
    expect(await harness.page.evaluate(() => window.__harness.mediaElements.length)).toBe(0);

    // The harness's stand-in store is the page's own; a new page fills it again.
    await storeFile(harness.page, long.id, 'long.wav');
    await toggle();
    await pollState().toMatchObject({ currentId: long.id, playing: true });
    const playingAt = await seen(harness.page);
    expect(playingAt.time).toBeGreaterThanOrEqual(20);
    expect(await harness.page.evaluate(() => window.__harness.mediaElements[0].volume)).toBe(0.5);
    expect(await reports()).toEqual([long.id]);
  });

  it('an imported file that is gone shows its message when played', async () => {
    const gone = localTrack('gone');
    await storeFile(harness.page, gone.id, 'long.wav');
    await playList(harness.page, [gone], 0);
    await pollState().toMatchObject({ currentId: gone.id, playing: true });
    await harness.page.evaluate(() => window.__harness.player!.toggle());
    await pollState().toMatchObject({ playing: false });

    await reloadHarness();
    await toggle();
    await pollState().toMatchObject({ currentId: gone.id, playing: false, error: 'Diese Datei ist auf diesem Gerät nicht verfügbar.' });
    expect(await reports()).toEqual([]);
  });

  it('a stored value that cannot be read means an empty queue', async () => {
    await playList(harness.page, [localTrack('a')], 0);
    // Leaving the player writes its session; a page of the same origin without it then spoils the value.
    await harness.page.goto(`${harness.origin}/media/short-a.wav`);
    await harness.page.evaluate((key) => localStorage.setItem(key, '{"version":1,"queue":[{"id":'), PLAYBACK_SESSION_KEY);
    await harness.page.goto(`${harness.origin}/player.html`);
    await harness.page.waitForFunction(() => window.__harness?.player !== null);
    expect(await seen(harness.page)).toMatchObject({ currentId: null, playing: false });
  });
});
