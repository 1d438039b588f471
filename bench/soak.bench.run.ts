// Three short imported files on repeat in the real program, the window
// visible: the web process's own memory (Pss_Anon) read every few seconds,
// the end against its value after the first 2 minutes. Each value is the
// median of the readings of a minute (the minute around 2 minutes, the last
// minute): the script heap's collections swing a single reading by 3-7 MiB
// within half a minute, more than the change looked for. Run by
// bench/soak.bench.sh; KELO_BENCH_SOAK_MINUTES sets the length (default 20),
// KELO_BENCH_SOAK_SECONDS_PER_FILE the length of each file (default 8).
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, type RunningApp } from '../tests/e2e/app/support/app';
import { startDesktop, waitUntil, type Desktop } from '../tests/e2e/app/support/desktop';
import { median, openDownloads, rollupKiB, settle, treeCpuSeconds, webProcessPid } from './appBench';

const MINUTES = Number(process.env.KELO_BENCH_SOAK_MINUTES ?? 20);
const SECONDS_PER_FILE = Number(process.env.KELO_BENCH_SOAK_SECONDS_PER_FILE ?? 8);
const BASELINE_MS = Math.min(2, MINUTES / 2) * 60_000;
const SAMPLE_MS = 30_000;
const WINDOW_MS = 60_000;

let desktop: Desktop;
let app: RunningApp | undefined;
let files: string[];

beforeAll(async () => {
  desktop = await startDesktop();
  const dir = desktop.makeTempDir('kelo-soak-bench-');
  // Tagged MP3s with a cover each, as people's files are.
  const cover = path.join(dir, 'cover.jpg');
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'testsrc=size=600x600', '-frames:v', '1', cover]);
  files = [440, 550, 660].map((hz, i) => {
    const file = path.join(dir, `Soak - Ton ${i + 1}.mp3`);
    execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `sine=f=${hz}:d=${SECONDS_PER_FILE}`, '-i', cover,
      '-map', '0', '-map', '1', '-c:v', 'copy', '-disposition:v', 'attached_pic', '-c:a', 'libmp3lame', '-id3v2_version', '3',
      '-metadata', `title=Ton ${i + 1}`, '-metadata', 'artist=Soak', file]);
    return file;
  });
}, 120_000);
afterAll(async () => {
  await app?.stop();
  await desktop?.stop();
});

it('plays short files on repeat', async () => {
  app = await launchApp(desktop, { withDriver: true });
  const driver = app.driver!;
  await openDownloads(driver);
  await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(files.join('\n'));
  const statusText = () => driver.executeScript<string | null>('return document.querySelector(".import-panel [role=status]")?.textContent ?? null');
  await waitUntil('the import', async () => ((await statusText()) === '3 Datei(en) importiert.' ? true : undefined), 120_000);
  await waitUntil('the rows', async () => ((await driver.findElements(By.css('main.content .track-list .row'))).length === 3 ? true : undefined), 30_000);
  await driver.findElement(By.css('main.content .track-list .row .title')).click();
  await driver.findElement(By.css('.desktop-player button[aria-label="Wiederholen"]')).click();
  const web = await waitUntil('the web process', async () => webProcessPid(app!.pid), 30_000);

  const titleNow = () => driver.executeScript<string | null>('return document.querySelector(".desktop-track .title")?.textContent ?? null');
  const mapCount = () => {
    try {
      return readFileSync(`/proc/${web}/maps`, 'utf8').split('\n').length - 1;
    } catch {
      return 0;
    }
  };
  // Each new source builds a media pipeline with threads of its own; they end with it.
  const threadCount = () => {
    try {
      return readdirSync(`/proc/${web}/task`).length;
    } catch {
      return 0;
    }
  };
  const start = Date.now();
  let baselineKiB = 0;
  let baselineMaps = 0;
  let baselineThreads = 0;
  let baselineCpuSeconds = 0;
  let baselineAt = 0;
  let starts = 0;
  let lastTitle = await titleNow();
  const samples: string[] = [];
  const readings: { elapsed: number; kib: number }[] = [];
  while (Date.now() - start < MINUTES * 60_000) {
    await settle(Math.min(SAMPLE_MS, SECONDS_PER_FILE * 500));
    const title = await titleNow();
    if (title !== lastTitle) starts++;
    lastTitle = title;
    const elapsed = Date.now() - start;
    readings.push({ elapsed, kib: rollupKiB(web, 'Pss_Anon') });
    if (baselineKiB === 0 && elapsed >= BASELINE_MS) {
      baselineKiB = rollupKiB(web, 'Pss_Anon');
      baselineMaps = mapCount();
      baselineThreads = threadCount();
      baselineCpuSeconds = treeCpuSeconds(app!.pid);
      baselineAt = Date.now();
    }
    if (samples.length < Math.floor(elapsed / SAMPLE_MS)) samples.push((rollupKiB(web, 'Pss_Anon') / 1024).toFixed(0));
  }
  const endKiB = rollupKiB(web, 'Pss_Anon');
  // What playing costs, the engine's memory give-backs included.
  const cpuShare = (treeCpuSeconds(app.pid) - baselineCpuSeconds) / ((Date.now() - baselineAt) / 1000);
  const within = (from: number, to: number) => readings.filter(({ elapsed }) => elapsed >= from && elapsed <= to).map(({ kib }) => kib);
  const baselineMedian = median(within(BASELINE_MS - WINDOW_MS / 2, BASELINE_MS + WINDOW_MS / 2));
  const endMedian = median(within(MINUTES * 60_000 - WINDOW_MS, Infinity));
  if (starts < MINUTES * 60 / SECONDS_PER_FILE / 2) throw new Error(`only ${starts} track changes in ${MINUTES} minutes`);
  console.log(`soak samples (Pss_Anon of the web process, MiB, every ${SAMPLE_MS / 1000} s): ${samples.join(' ')}`);
  console.log(
    `soak of ${MINUTES} min, ${starts} track changes: web process Pss_Anon after ${BASELINE_MS / 60_000} min ${(baselineKiB / 1024).toFixed(1)} MiB, ` +
      `at the end ${(endKiB / 1024).toFixed(1)} MiB; single readings' ratio ${(endKiB / baselineKiB).toFixed(2)}; its memory maps ${baselineMaps} then ${mapCount()}, ` +
      `its threads ${baselineThreads} then ${threadCount()}; the program's processor time after ${BASELINE_MS / 60_000} min ${(cpuShare * 100).toFixed(1)} % of a core`,
  );
  console.log(
    `soak ratio, median of a minute's readings: ${(endMedian / 1024).toFixed(1)} MiB in the last minute against ${(baselineMedian / 1024).toFixed(1)} MiB ` +
      `around ${BASELINE_MS / 60_000} min: ${(endMedian / baselineMedian).toFixed(2)} (goal <= 1.10)`,
  );
}, 3 * 60 * 60_000);
