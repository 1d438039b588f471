// The player surfaces in headless Chromium: the shell with its real library
// and player owners on the surfaces harness page, the embedded player played
// by the fake IFrame API, stored files from an in-page store.
import { describe, expect, it } from 'vitest';
import { screenshot } from '../support/browser';
import {
  localTrack,
  openSurfaces,
  playerView,
  playList,
  storeFile,
  youtubeCalls,
  youtubePlayersMade,
  youtubeTrack,
} from './harness/surfacesHarness';
import { harnessPagePerTest } from './harness/harnessPages';

const harness = harnessPagePerTest(openSurfaces);

const pollPlayer = () => expect.poll(() => playerView(harness.page), { timeout: 10_000 });
const bar = () => harness.page.locator('footer.desktop-player');
const sheet = () => harness.page.locator('.sheet.now-playing');
const videos = (count: number) => Array.from({ length: count }, (_, i) => ({ ...youtubeTrack(`v${i}`), title: `Titel ${i}`, artist: `Artist ${i}` }));

describe('before any track', () => {
  it('shows "Bereit für Musik" with the track, lyrics and progress controls disabled, and an empty queue panel', async () => {
    expect(await bar().locator('.desktop-track').innerText()).toBe('Bereit für Musik');
    expect(await bar().locator('.desktop-track').isDisabled()).toBe(true);
    expect(await bar().getByRole('button', { name: 'Songtext' }).isDisabled()).toBe(true);
    expect(await bar().getByRole('slider', { name: 'Wiedergabeposition' }).isDisabled()).toBe(true);
    expect(await bar().locator('.meter').count()).toBe(0);
    const panel = harness.page.getByRole('complementary', { name: 'Aktueller Titel' });
    expect(await panel.locator('.studio-empty').innerText()).toBe('Wähle einen Titel aus deiner Bibliothek oder der Suche.');
    expect(await panel.getByText('Keine weiteren Titel in der Warteschlange.').count()).toBe(1);
    expect(await harness.page.locator('.video').evaluateAll((els) => els.map((el) => el.className))).toEqual(['video off', 'video local-video-slot off']);
    await screenshot(harness.page, 'surfaces-empty-wide');
  });
});

describe('the queue', () => {
  it('shows all 49 following tracks in the panel and the next 20 in the sheet; an up-next row plays its track and keeps the queue', async () => {
    const queue = videos(50);
    await playList(harness.page, queue, 0);
    await pollPlayer().toMatchObject({ currentId: queue[0].id, playing: true });
    const panelRows = harness.page.locator('.queue-panel .row');
    expect(await panelRows.count()).toBe(49);
    expect(await panelRows.last().innerText()).toBe('Titel 49');
    await expect.poll(() => bar().locator('.desktop-track .title').innerText()).toBe('Titel 0');
    expect(await bar().locator('.desktop-track .meter[aria-hidden="true"] i').count()).toBe(4);
    await screenshot(harness.page, 'surfaces-playing-wide');

    await bar().locator('.desktop-track').click();
    const sheetRows = sheet().locator('.now-playing-queue .row');
    expect(await sheetRows.count()).toBe(20);
    const rowTexts = (rows: typeof sheetRows) => rows.evaluateAll((els) => els.map((el) => [el.querySelector('.title')!.textContent, el.querySelector('.sub')!.textContent]));
    expect((await rowTexts(sheetRows)).at(0)).toEqual(['Titel 1', 'Artist 1']);
    expect((await rowTexts(sheetRows)).at(-1)).toEqual(['Titel 20', 'Artist 20']);
    await screenshot(harness.page, 'surfaces-sheet-wide');

    await sheetRows.nth(4).click();
    await pollPlayer().toMatchObject({ currentId: queue[5].id, index: 5, playing: true });
    expect(await harness.page.evaluate(() => window.__surfaces.player!.queue.length)).toBe(50);
    expect((await rowTexts(sheetRows)).at(0)).toEqual(['Titel 6', 'Artist 6']);
    expect(await sheet().locator('.np-title').innerText()).toBe('Titel 5');
  });

  it('shows no up-next section in the sheet and the message in the panel for the last track', async () => {
    const queue = videos(2);
    await playList(harness.page, queue, 1);
    await pollPlayer().toMatchObject({ currentId: queue[1].id, playing: true });
    await bar().locator('.desktop-track').click();
    expect(await sheet().locator('.np-title').innerText()).toBe('Titel 1');
    expect(await harness.page.locator('.now-playing-queue').count()).toBe(0);
    await harness.page.getByRole('button', { name: 'Player einklappen' }).click();
    expect(await harness.page.getByText('Keine weiteren Titel in der Warteschlange.').count()).toBe(1);
  });
});

describe('the video containers', () => {
  it('opening and closing the sheet keeps the same "yt-host" and neither restarts nor interrupts the video', async () => {
    const [video] = videos(1);
    await playList(harness.page, [video], 0);
    await pollPlayer().toMatchObject({ currentId: video.id, playing: true });
    await harness.page.evaluate(() => {
      (window as unknown as { __hostBefore: Element | null }).__hostBefore = document.getElementById('yt-host');
    });
    const youtubeClass = () => harness.page.evaluate(() => document.getElementById('yt-host')!.parentElement!.className);
    expect(await youtubeClass()).toBe('video compact');
    expect(await harness.page.getByRole('button', { name: 'Videoplayer vergrößern' }).innerText()).toContain('Titel 0');

    await harness.page.getByRole('button', { name: 'Videoplayer vergrößern' }).click();
    expect(await youtubeClass()).toBe('video full');
    expect(await harness.page.getByRole('dialog', { name: 'Läuft gerade' }).count()).toBe(1);
    expect(await sheet().locator('.video-space').count()).toBe(1);
    expect(await sheet().locator('.now-playing-label').innerText()).toBe('LÄUFT GERADE');
    await harness.page.keyboard.press('Escape');
    expect(await youtubeClass()).toBe('video compact');
    await bar().locator('.desktop-track').click();
    await harness.page.getByRole('button', { name: 'Player einklappen' }).click();

    expect(await harness.page.evaluate(() => (window as unknown as { __hostBefore: Element }).__hostBefore === document.getElementById('yt-host'))).toBe(true);
    expect(await harness.page.evaluate(() => document.getElementById('yt-host')!.tagName)).toBe('IFRAME');
    expect(await youtubePlayersMade(harness.page)).toBe(1);
    expect((await youtubeCalls(harness.page)).filter((name) => name !== 'setVolume')).toEqual(['loadVideoById']);
    await pollPlayer().toMatchObject({ playing: true });
  });

  it('a local video shows the Video/Audio switch; "Audio" shows the cover while the sound goes on', async () => {
    const video = { ...localTrack('clip', { video: true }), thumb: '/favicon.svg' };
    await storeFile(harness.page, video.id, 'long.wav');
    await playList(harness.page, [video], 0);
    await pollPlayer().toMatchObject({ currentId: video.id, playing: true });
    // An imported video opens the sheet by itself.
    const modes = sheet().getByRole('group', { name: 'Wiedergabemodus' });
    await expect.poll(() => modes.count()).toBe(1);
    expect(await modes.getByRole('button', { name: 'Video' }).getAttribute('aria-pressed')).toBe('true');
    expect(await harness.page.locator('.local-video-slot').getAttribute('class')).toBe('video local-video-slot full');
    expect(await harness.page.locator('.local-video-slot > video.local-video-stage').count()).toBe(1);
    expect(await sheet().locator('.video-space').count()).toBe(1);

    await modes.getByRole('button', { name: 'Audio' }).click();
    expect(await modes.getByRole('button', { name: 'Audio' }).getAttribute('aria-pressed')).toBe('true');
    expect(await sheet().locator('.full-art').count()).toBe(1);
    expect(await sheet().locator('.video-space').count()).toBe(0);
    expect(await harness.page.locator('.local-video-slot').getAttribute('class')).toBe('video local-video-slot off');
    const before = (await playerView(harness.page)).time;
    await expect.poll(() => playerView(harness.page).then((view) => view.time)).toBeGreaterThan(before + 0.5);
    expect(await harness.page.evaluate(() => (document.querySelector('video.local-video-stage') as HTMLVideoElement).paused)).toBe(false);
    await pollPlayer().toMatchObject({ playing: true });
  });

  it('a local audio track shows its cover and the label in the sheet', async () => {
    const song = localTrack('song');
    await storeFile(harness.page, song.id, 'long.wav');
    await playList(harness.page, [song], 0);
    await pollPlayer().toMatchObject({ playing: true });
    await bar().locator('.desktop-track').click();
    expect(await sheet().locator('.full-art').count()).toBe(1);
    expect(await sheet().locator('.now-playing-label').innerText()).toBe('LÄUFT GERADE');
    expect(await harness.page.locator('.video.full').count()).toBe(0);
  });
});

describe('controls', () => {
  it("the mini player's play button toggles without opening the sheet; a click on the track opens it", async () => {
    await harness.page.setViewportSize({ width: 400, height: 850 });
    const song = localTrack('song');
    await storeFile(harness.page, song.id, 'long.wav');
    await playList(harness.page, [song, localTrack('other')], 0);
    await pollPlayer().toMatchObject({ playing: true });
    const mini = harness.page.locator('.mini.glass');
    await screenshot(harness.page, 'surfaces-mini-narrow');
    await mini.getByRole('button', { name: 'Pause' }).click();
    await pollPlayer().toMatchObject({ playing: false });
    expect(await sheet().count()).toBe(0);
    await mini.getByRole('button', { name: 'Abspielen' }).click();
    await pollPlayer().toMatchObject({ playing: true });
    expect(await sheet().count()).toBe(0);
    await mini.locator('.title').click();
    expect(await sheet().count()).toBe(1);
    await screenshot(harness.page, 'surfaces-sheet-narrow');
  });

  it('the seek sliders step 5 s by arrow, 30 s by page key, and go to start and end by Home and End', async () => {
    const [video] = videos(1);
    await playList(harness.page, [video], 0);
    await pollPlayer().toMatchObject({ playing: true, duration: 240 });
    await harness.page.evaluate(() => window.__surfaces.player!.toggle());
    await pollPlayer().toMatchObject({ playing: false });
    await harness.page.evaluate(() => window.__surfaces.player!.seek(60));

    const barSlider = bar().getByRole('slider', { name: 'Wiedergabeposition' });
    await barSlider.focus();
    const steps: [string, number][] = [
      ['ArrowRight', 65],
      ['ArrowLeft', 60],
      ['PageUp', 90],
      ['PageDown', 60],
      ['End', 240],
      ['Home', 0],
    ];
    for (const [key, seconds] of steps) {
      await harness.page.keyboard.press(key);
      await pollPlayer().toMatchObject({ time: seconds });
    }

    await harness.page.evaluate(() => window.__surfaces.player!.seek(100.7));
    await bar().locator('.desktop-track').click();
    const sheetSlider = sheet().getByRole('slider', { name: 'Wiedergabeposition' });
    expect(await sheetSlider.evaluate((el: HTMLInputElement) => [el.value, el.max, el.step, el.style.getPropertyValue('--pct')])).toEqual([
      '100',
      '240',
      '1',
      // The position is shown in whole seconds.
      `${(100 / 240) * 100}%`,
    ]);
    await sheetSlider.focus();
    await harness.page.keyboard.press('ArrowUp');
    await pollPlayer().toMatchObject({ time: 105.7 });
    await harness.page.keyboard.press('PageDown');
    await pollPlayer().toMatchObject({ time: 75.7 });
    expect(await sheet().locator('.times span').allTextContents()).toEqual(['1:15', '4:00']);
  });

  it('shuffle and repeat show their state in the bar and the sheet', async () => {
    await playList(harness.page, videos(3), 0);
    await bar().getByRole('button', { name: 'Zufall' }).click();
    await bar().getByRole('button', { name: 'Wiederholen' }).click();
    await bar().getByRole('button', { name: 'Wiederholen' }).click();
    expect(await bar().getByRole('button', { name: 'Zufall' }).getAttribute('class')).toBe('icon accent');
    expect(await bar().getByRole('button', { name: 'Wiederholen' }).getAttribute('class')).toBe('icon accent');
    await bar().locator('.desktop-track').click();
    await sheet().getByRole('button', { name: 'Zufall' }).click();
    expect(await sheet().getByRole('button', { name: 'Zufall' }).getAttribute('class')).toBe('icon dim');
    expect(await harness.page.evaluate(() => [window.__surfaces.player!.shuffle, window.__surfaces.player!.repeat])).toEqual([false, 'one']);
    await sheet().getByRole('button', { name: 'Wiederholen' }).click();
    expect(await sheet().getByRole('button', { name: 'Wiederholen' }).getAttribute('class')).toBe('icon dim');
  });
});
