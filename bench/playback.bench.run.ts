// What playing an imported file costs: processor time of all the program's
// processes (shell, web, network) while one MP3, then one 640x360 video,
// plays through a private sound server, with the window hidden in the tray
// (the baseline: decoding and output alone), with the window shown, and with
// the now-playing sheet open (where a video shows large). Rounds alternate
// the three states; medians are reported. Run by bench/playback.bench.sh.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, type RunningApp } from '../tests/e2e/app/support/app';
import { startDesktop, waitUntil, type Desktop } from '../tests/e2e/app/support/desktop';
import { startSoundServer, type SoundServer } from '../tests/e2e/app/support/pulseAudio';
import { requestClose, windowState } from '../tests/e2e/app/support/x11';
import { median, openDownloads, settle, treeCpuSeconds } from './appBench';

// Five rounds of half a minute: a state's cost varies by a few tenths of a
// percent from round to round (decoding, the engine's collections), and with
// three shorter rounds one stray burst could move a median by a third.
const SECONDS_PER_STATE = Number(process.env.KELO_BENCH_PLAYBACK_S ?? 30);
const ROUNDS = Number(process.env.KELO_BENCH_PLAYBACK_ROUNDS ?? 5);
/** Long enough to play through every round without reaching its end. */
const TRACK_SECONDS = Math.ceil(ROUNDS * 3 * (SECONDS_PER_STATE + 15) + 120);
const SETTLE_MS = 3_000;

type WindowMode = 'hidden' | 'visible' | 'sheet';

let desktop: Desktop;
let sound: SoundServer | undefined;
let app: RunningApp | undefined;
/** `goals`: the ratios playback of a sound file keeps; a video's frames cost what they cost, and are only shown. */
type Media = { label: string; title: string; file: string; goals: boolean };
let media: Media[];

beforeAll(async () => {
  desktop = await startDesktop();
  sound = await startSoundServer(desktop);
  const dir = desktop.makeTempDir('kelo-playback-bench-');
  const cover = path.join(dir, 'cover.png');
  const mp3 = path.join(dir, 'Die Testband - Langer Ton.mp3');
  const video = path.join(dir, 'Die Testband - Langes Bild.mp4');
  const ffmpeg = (args: string[]) => execFileSync('ffmpeg', ['-v', 'error', '-y', ...args], { stdio: ['ignore', 'ignore', 'inherit'] });
  // A colourful cover, so that the sheet's background has a picture to show.
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc=size=500x500', '-frames:v', '1', cover]);
  ffmpeg([
    '-f', 'lavfi', '-i', `sine=f=440:d=${TRACK_SECONDS}`, '-i', cover,
    '-map', '0', '-map', '1', '-c:v', 'copy', '-disposition:v', 'attached_pic',
    '-c:a', 'libmp3lame', '-b:a', '192k', '-id3v2_version', '3',
    '-metadata', 'title=Langer Ton', '-metadata', 'artist=Die Testband', mp3,
  ]);
  // A moving picture at 30 frames a second, as a music video is.
  ffmpeg([
    '-f', 'lavfi', '-i', `testsrc2=size=640x360:rate=30:d=${TRACK_SECONDS}`, '-f', 'lavfi', '-i', `sine=f=330:d=${TRACK_SECONDS}`,
    '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-b:a', '128k',
    '-metadata', 'title=Langes Bild', '-metadata', 'artist=Die Testband', '-movflags', '+faststart', video,
  ]);
  media = [
    { label: 'imported MP3', title: 'Langer Ton', file: mp3, goals: true },
    { label: 'imported 640x360 video', title: 'Langes Bild', file: video, goals: false },
  ].filter((item) => !process.env.KELO_BENCH_PLAYBACK_ONLY || item.label.includes(process.env.KELO_BENCH_PLAYBACK_ONLY));
});
afterAll(async () => {
  await app?.stop();
  await sound?.stop();
  await desktop?.stop();
});

const script = <T>(driver: WebDriver, body: string) => driver.executeScript<T>(body);

async function isPlaying(driver: WebDriver): Promise<boolean> {
  return script<boolean>(driver, 'return !!document.querySelector(".app.is-playing")');
}

async function enter(mode: WindowMode, running: RunningApp): Promise<void> {
  const driver = running.driver!;
  const window = await running.mainWindow();
  const mapState = async () => (await windowState(desktop, window.id)).mapState;
  const visibility = () => script<string>(driver, 'return document.visibilityState');
  if (mode === 'hidden') {
    if ((await mapState()) === 'IsViewable') await requestClose(desktop, window.id);
    await waitUntil('the page hidden', async () => ((await visibility()) === 'hidden' ? true : undefined), 20_000);
    return;
  }
  if ((await mapState()) !== 'IsViewable') await running.clickTray('KELO DEVED öffnen');
  await waitUntil('the page visible', async () => ((await visibility()) === 'visible' ? true : undefined), 20_000);
  const sheetOpen = () => script<boolean>(driver, 'return !!document.querySelector(".dock.player-open")');
  if (mode === 'sheet' && !(await sheetOpen())) await driver.findElement(By.css('.desktop-track')).click();
  if (mode === 'visible' && (await sheetOpen())) await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitUntil(`the sheet ${mode === 'sheet' ? 'open' : 'closed'}`, async () => ((await sheetOpen()) === (mode === 'sheet') ? true : undefined), 20_000);
}

/** Percent of one core used by the program's processes over the measuring time. */
async function measure(running: RunningApp): Promise<number> {
  await settle(SETTLE_MS);
  const cpuBefore = treeCpuSeconds(running.pid);
  const start = process.hrtime.bigint();
  await settle(SECONDS_PER_STATE * 1000);
  const elapsedSeconds = Number(process.hrtime.bigint() - start) / 1e9;
  return ((treeCpuSeconds(running.pid) - cpuBefore) / elapsedSeconds) * 100;
}

async function importAll(driver: WebDriver, files: string[]): Promise<void> {
  await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(files.join('\n'));
  await waitUntil(
    'the import',
    async () => ((await script<string | null>(driver, 'return document.querySelector(".import-panel [role=status]")?.textContent ?? null')) === `${files.length} Datei(en) importiert.` ? true : undefined),
    120_000,
  );
}

async function startPlaying(running: RunningApp, item: Media): Promise<void> {
  const driver = running.driver!;
  await enter('visible', running);
  const row = await waitUntil(
    `the row "${item.title}"`,
    () => driver.findElement(By.xpath(`//main//*[contains(@class,"track-list")]//*[contains(@class,"title") and text()="${item.title}"]`)),
    30_000,
  ).catch(async (error: Error) => {
    const titles = await script<string>(driver, 'return JSON.stringify([...document.querySelectorAll("main .track-list .title")].map((t) => t.textContent))');
    throw new Error(`${error.message}; the list shows ${titles}`);
  });
  await row.click();
  const playingIt = async () => (await isPlaying(driver)) && (await script<string | null>(driver, 'return document.querySelector(".desktop-track .title")?.textContent ?? null')) === item.title;
  await waitUntil(`"${item.title}" playing`, async () => ((await playingIt()) ? true : undefined), 300_000).catch(async (error: Error) => {
    const seen = await script<string>(driver, 'return JSON.stringify({ error: document.querySelector(".queue-panel .err")?.textContent ?? null, bar: document.querySelector(".desktop-track .title")?.textContent ?? null })');
    throw new Error(`${error.message}; the page shows ${seen}`);
  });
}

it('measures playback with the window hidden, visible and with the sheet open', async () => {
  // The webview's media registry is kept between runs of the bench: building
  // it is the first run's cost, not playback's.
  const registry = path.resolve('build/bench/gst-registry.bin');
  mkdirSync(path.dirname(registry), { recursive: true });
  app = await launchApp(desktop, { withDriver: true, env: { ...sound!.env, GST_REGISTRY: registry } });
  const driver = app.driver!;
  await openDownloads(driver);
  await importAll(driver, media.map((item) => item.file));

  for (const item of media) {
    await startPlaying(app, item);
    const figures: Record<WindowMode, number[]> = { hidden: [], visible: [], sheet: [] };
    for (let round = 0; round < ROUNDS; round++) {
      for (const mode of ['hidden', 'visible', 'sheet'] as const) {
        await enter(mode, app);
        figures[mode].push(await measure(app));
        if (!(await isPlaying(driver))) throw new Error(`playback stopped while measuring "${mode}"`);
      }
    }
    const hidden = median(figures.hidden);
    const visible = median(figures.visible);
    const sheet = median(figures.sheet);
    const of = (values: number[]) => values.map((value) => value.toFixed(1)).join(', ');
    console.log(
      `playback CPU, ${item.label} (% of one core, all processes, median of ${ROUNDS} rounds of ${SECONDS_PER_STATE} s): ` +
        `window hidden ${hidden.toFixed(1)}%, window visible ${visible.toFixed(1)}%, sheet open ${sheet.toFixed(1)}%`,
    );
    console.log(
      `playback CPU ratios, ${item.label}, against the hidden window: visible ${(visible / hidden).toFixed(2)}${item.goals ? ' (goal <= 2)' : ''}, ` +
        `sheet open ${(sheet / hidden).toFixed(2)}${item.goals ? ' (goal <= 3)' : ''}; rounds: hidden ${of(figures.hidden)}, visible ${of(figures.visible)}, sheet ${of(figures.sheet)}`,
    );
  }
});
