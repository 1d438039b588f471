// Importing in the real WebKitGTK page. Run by bench/import.bench.sh.
// 1. Throughput: a batch of generated files (KELO_BENCH_IMPORT_FILES, default
//    200 of about 5 MiB) against `sha256sum` plus `cp` of the same files to
//    the same disk; the longest frame while it runs; and, for one 32 MB MP3
//    with a 2 MB cover, what each step costs on its own in a worker of the
//    page (reading, hashing, decoding the cover, storing the file).
// 2. Memory: KELO_BENCH_IMPORT_MIX_FILES (default 1,000) tagged MP3s with a
//    cover, a few with a broken tag, in two halves: the program's memory
//    (PSS over its processes) before, after each half once it has stopped
//    falling, after the page has had the engine give back what the import
//    left (the 5 s reading beside it) and 30 s later, each process on its
//    own, and the cover text the offline list must hold; no
//    frames are recorded in this run (the throughput run records them). Then
//    the same library after a restart, as the yardstick for what holding and
//    showing the imported tracks costs by itself. All
//    files share one cover, as the tracks of one album do; with
//    KELO_BENCH_IMPORT_MIX_COVERS=N they take N distinct covers in turn
//    (N = the number of files: every file its own).
import { execFileSync } from 'node:child_process';
import { closeSync, openSync, readFileSync, statSync, writeFileSync, writeSync } from 'node:fs';
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, type RunningApp } from '../tests/e2e/app/support/app';
import { startDesktop, waitUntil, type Desktop } from '../tests/e2e/app/support/desktop';
import { GIVE_BACK_DELAY_MS } from '../ui/state/memoryGiveBack';
import { longestFrameMs, openDownloads, recordFrames, settle, settledTreeKiB, treePssByProcess, treePssKiB } from './appBench';

const FILES = Number(process.env.KELO_BENCH_IMPORT_FILES ?? 200);
const SECONDS_PER_FILE = Number(process.env.KELO_BENCH_IMPORT_SECONDS ?? 30);
const MIX_FILES = Number(process.env.KELO_BENCH_IMPORT_MIX_FILES ?? 1_000);
const MIX_COVERS = Math.max(1, Math.min(MIX_FILES, Number(process.env.KELO_BENCH_IMPORT_MIX_COVERS ?? 1)));
const BROKEN_EVERY = 97;

let desktop: Desktop;
let app: RunningApp | undefined;
let dir: string;

function ffmpeg(args: string[]): void {
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);
}

/** Copies of `source(i)`, each with its own trailing bytes, so that every copy is a track of its own. */
function copies(source: (i: number) => string, count: number, name: (i: number) => string): string[] {
  return Array.from({ length: count }, (_, i) => {
    const file = path.join(dir, name(i));
    execFileSync('cp', [source(i), file]);
    const fd = openSync(file, 'a');
    writeSync(fd, `kelo-bench-${name(i)}`);
    closeSync(fd);
    return file;
  });
}

/** The same file with an ID3 tag that claims far more than the file holds. */
function breakTag(file: string): void {
  const bytes = readFileSync(file);
  bytes.set([0x7f, 0x7f, 0x7f, 0x7f], 6);
  writeFileSync(file, bytes);
}

beforeAll(async () => {
  desktop = await startDesktop();
  dir = desktop.makeTempDir('kelo-import-bench-');
}, 120_000);
afterAll(async () => {
  await app?.stop();
  await desktop?.stop();
});

const statusScript = 'return document.querySelector(".import-panel [role=status]")?.textContent ?? null';

/**
 * Imports the batch through the page's file input. With `withFrames` the
 * longest frames are recorded meanwhile; a memory run goes without: the
 * recorder's own frame loop leaves the page holding tens of MiB more after
 * a long import than the same import without it.
 */
async function importBatch(driver: WebDriver, batch: string[], withFrames = true): Promise<{ ms: number; frameMs: number; handOverFrameMs: number }> {
  const statusText = () => driver.executeScript<string | null>(statusScript);
  if (withFrames) await recordFrames(driver);
  const start = process.hrtime.bigint();
  await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(batch.join('\n'));
  const done = `${batch.length} Datei(en) importiert.`;
  // Every batch here runs for seconds at least, so its running status is seen; a
  // status left from an earlier batch of the same size then cannot pass for this one's end.
  await waitUntil('the import to start', async () => ((await statusText()) === 'Import läuft …' ? true : undefined), 600_000);
  // Frames up to here belong to the file chooser handing the files over, not to the import.
  const handOverFrameMs = withFrames ? await longestFrameMs(driver) : Number.NaN;
  if (withFrames) await recordFrames(driver);
  await waitUntil(
    'the end of the import',
    async () => {
      const text = await statusText();
      if (text === done) return true;
      if (text && text !== 'Import läuft …' && !text.endsWith('importiert.')) throw new Error(`import ended with "${text}"`);
      return undefined;
    },
    1_500_000,
  );
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  return { ms, frameMs: withFrames ? await longestFrameMs(driver) : Number.NaN, handOverFrameMs };
}

function timed(run: () => void): number {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

it('imports a batch at the speed of the disk', async () => {
  const tone = path.join(dir, 'tone.wav');
  ffmpeg(['-f', 'lavfi', '-i', `sine=f=440:d=${SECONDS_PER_FILE}`, '-ac', '2', '-ar', '44100', '-c:a', 'pcm_s16le', tone]);
  const files = copies(() => tone, FILES, (i) => `Bench - Ton ${String(i).padStart(4, '0')}.wav`);
  const totalBytes = files.reduce((sum, file) => sum + statSync(file).size, 0);
  execFileSync('cat', files, { stdio: ['ignore', 'ignore', 'inherit'] }); // warm the page cache for both sides
  const hashMs = timed(() => execFileSync('sha256sum', files, { stdio: ['ignore', 'ignore', 'inherit'] }));
  const copyDir = desktop.makeTempDir('kelo-import-bench-copy-');
  const copyMs = timed(() => execFileSync('sh', ['-c', 'cp "$@" "$0" && sync -f "$0"', copyDir, ...files], { stdio: ['ignore', 'ignore', 'inherit'] }));
  execFileSync('rm', ['-rf', copyDir]);

  app = await launchApp(desktop, { withDriver: true });
  const driver = app.driver!;
  await openDownloads(driver);
  await settle(3_000);
  const run = await importBatch(driver, files);

  // One large MP3 with a large cover, and each step on its own.
  const big = path.join(dir, 'Gross - Titel.mp3');
  const cover = path.join(dir, 'cover.png');
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=size=1400x1400', '-frames:v', '1', cover]);
  ffmpeg(['-f', 'lavfi', '-i', 'sine=f=440:d=1000', '-i', cover, '-map', '0', '-map', '1', '-c:v', 'copy', '-disposition:v', 'attached_pic', '-c:a', 'libmp3lame', '-b:a', '256k', '-id3v2_version', '3', '-metadata', 'title=Gross', big]);
  const bigRun = await importBatch(driver, [big]);
  await driver.manage().setTimeouts({ script: 600_000 });
  // The file reaches the page through the chooser; the steps run in a worker as the import does.
  await driver.executeScript(`
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'kelo-bench-probe';
    input.style.display = 'none';
    document.body.append(input);`);
  await driver.findElement(By.id('kelo-bench-probe')).sendKeys(big);
  const steps = await driver.executeAsyncScript<Record<string, number>>(`
    const done = arguments[0];
    const file = document.getElementById('kelo-bench-probe').files[0];
    const worker = new Worker(URL.createObjectURL(new Blob([\`
      onmessage = async ({ data: file }) => {
        const at = () => performance.now();
        const steps = {};
        let t = at(); const bytes = await file.arrayBuffer(); steps.read = at() - t;
        t = at();
        { const reader = file.stream().getReader(); const whole = new Uint8Array(file.size); let length = 0;
          for (;;) { const { done, value } = await reader.read(); if (done) break; whole.set(value, length); length += value.byteLength; } }
        steps.readByStream = at() - t;
        t = at(); await crypto.subtle.digest('SHA-256', bytes); steps.hash = at() - t;
        t = at(); const copy = new Uint8Array(bytes.byteLength); copy.set(new Uint8Array(bytes)); steps.copyToTagReader = at() - t;
        t = at();
        await new Promise((resolve, reject) => {
          const open = indexedDB.open('kelo-bench-probe', 1);
          open.onupgradeneeded = () => open.result.createObjectStore('s');
          open.onsuccess = () => {
            const tx = open.result.transaction('s', 'readwrite');
            tx.objectStore('s').put(file, 1);
            tx.oncomplete = () => { open.result.close(); indexedDB.deleteDatabase('kelo-bench-probe'); resolve(); };
            tx.onabort = () => reject(tx.error);
          };
        });
        steps.store = at() - t;
        postMessage(steps);
      };\`])));
    worker.onmessage = ({ data }) => { worker.terminate(); done(data); };
    worker.postMessage(file);`);
  const coverBytes = readFileSync(cover);
  const coverMs = await driver.executeAsyncScript<number>(
    `const [base64, done] = arguments;
     const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
     const start = performance.now();
     createImageBitmap(new Blob([bytes], { type: 'image/png' })).then((image) => {
       const canvas = new OffscreenCanvas(256, 256);
       canvas.getContext('2d').drawImage(image, 0, 0, image.width, image.height, 0, 0, 256, 256);
       return canvas.convertToBlob({ type: 'image/jpeg', quality: 0.78 });
     }).then(() => done(performance.now() - start), () => done(-1));`,
    coverBytes.toString('base64'),
  );

  const mib = totalBytes / 1024 / 1024;
  const baselineMs = hashMs + copyMs;
  console.log(
    `import of ${files.length} files (${mib.toFixed(0)} MiB): ${run.ms.toFixed(0)} ms (${(mib / (run.ms / 1000)).toFixed(1)} MiB/s); ` +
      `sha256sum ${hashMs.toFixed(0)} ms + cp ${copyMs.toFixed(0)} ms = ${baselineMs.toFixed(0)} ms; ratio ${(run.ms / baselineMs).toFixed(2)}`,
  );
  console.log(`import longest frame while importing: ${run.frameMs.toFixed(0)} ms (while the file chooser hands the files over: ${run.handOverFrameMs.toFixed(0)} ms)`);
  const bigMiB = statSync(big).size / 1024 / 1024;
  console.log(
    `import of one ${bigMiB.toFixed(0)} MiB MP3 with a ${(coverBytes.length / 1024 / 1024).toFixed(1)} MiB cover: ${bigRun.ms.toFixed(0)} ms (longest frame ${bigRun.frameMs.toFixed(0)} ms); ` +
      `its steps alone: read ${steps.read.toFixed(0)} ms (by arrayBuffer() as the import reads; through its stream instead: ${steps.readByStream.toFixed(0)} ms), SHA-256 ${steps.hash.toFixed(0)} ms, copy for the tag reader ${steps.copyToTagReader.toFixed(0)} ms, ` +
      `cover decode and encode ${coverMs.toFixed(0)} ms, IndexedDB write of the file ${steps.store.toFixed(0)} ms`,
  );
  await app.stop();
  app = undefined;
}, 1_800_000);

it('holds its memory over a long mixed batch', async () => {
  // Frames one second apart of the test picture differ (its counter and moving parts), so each is a cover of its own.
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=size=800x800:rate=1', '-frames:v', String(MIX_COVERS), '-q:v', '3', path.join(dir, 'mix-cover-%04d.jpg')]);
  const tone = path.join(dir, 'mix-tone.mp3');
  ffmpeg(['-f', 'lavfi', '-i', 'sine=f=440:d=20', '-c:a', 'libmp3lame', tone]);
  const sources = Array.from({ length: MIX_COVERS }, (_, k) => {
    const source = path.join(dir, `mix-${k}.mp3`);
    const cover = path.join(dir, `mix-cover-${String(k + 1).padStart(4, '0')}.jpg`);
    ffmpeg(['-i', tone, '-i', cover, '-map', '0', '-map', '1', '-c', 'copy', '-disposition:v', 'attached_pic', '-id3v2_version', '3', '-metadata', 'title=Mix', '-metadata', 'artist=Bench', source]);
    return source;
  });
  const files = copies((i) => sources[i % MIX_COVERS], MIX_FILES, (i) => `Mix - ${String(i).padStart(4, '0')}.mp3`);
  files.forEach((file, i) => i % BROKEN_EVERY === BROKEN_EVERY - 1 && breakTag(file));
  const mib = files.reduce((sum, file) => sum + statSync(file).size, 0) / 1024 / 1024;

  app = await launchApp(desktop, { withDriver: true });
  const driver = app.driver!;
  const pid = app.pid;
  await openDownloads(driver);
  await settle(5_000);
  /**
   * Each reading once the page has had the engine give memory back (it asks
   * GIVE_BACK_DELAY_MS after an import) and the memory has stopped falling,
   * with the reading 5 s after the import for comparison.
   */
  const settled = async (waitForGiveBack = true) => {
    const early = treePssKiB(pid);
    if (waitForGiveBack) await settle(GIVE_BACK_DELAY_MS);
    const { kib: pss, afterMs } = await settledTreeKiB(pid);
    return { early, pss, anon: treePssKiB(pid, 'Pss_Anon'), afterMs: afterMs + (waitForGiveBack ? GIVE_BACK_DELAY_MS : 0) };
  };
  const start = await settled(false);
  const byProcess = [`start: ${treePssByProcess(pid)}`];
  const half = Math.ceil(files.length / 2);
  const first = await importBatch(driver, files.slice(0, half), false);
  await settle(5_000);
  const afterFirst = await settled();
  byProcess.push(`first half: ${treePssByProcess(pid)}`);
  const second = await importBatch(driver, files.slice(half), false);
  await settle(5_000);
  const afterSecond = await settled();
  byProcess.push(`second half: ${treePssByProcess(pid)}`);
  await settle(30_000);
  const pssIdle = treePssKiB(pid);
  const anonIdle = treePssKiB(pid, 'Pss_Anon');
  byProcess.push(`idle: ${treePssByProcess(pid)}`);
  const m = (kib: number) => `${(kib / 1024).toFixed(1)} MiB`;
  const s = (ms: number) => `${(ms / 1000).toFixed(0)} s`;
  console.log(
    `import memory over ${files.length} files (${mib.toFixed(0)} MiB, ${MIX_COVERS} distinct cover(s), ${Math.floor(files.length / BROKEN_EVERY)} with a broken tag; ${(first.ms + second.ms).toFixed(0)} ms; ` +
      `frames not recorded), PSS of all processes once settled: start ${m(start.pss)}, after the first half ${m(afterFirst.pss)} (settled ${s(afterFirst.afterMs)} after the 5 s reading of ${m(afterFirst.early)}), ` +
      `after the second ${m(afterSecond.pss)} (settled ${s(afterSecond.afterMs)} after ${m(afterSecond.early)}), idle 30 s later ${m(pssIdle)}; ` +
      `ratio second/first half ${(afterSecond.pss / afterFirst.pss).toFixed(3)} (at 5 s: ${(afterSecond.early / afterFirst.early).toFixed(3)}), idle/start ${(pssIdle / start.pss).toFixed(3)}`,
  );
  // File-backed PSS shifts with every other program that maps the same libraries; the anonymous part is the program's own.
  console.log(
    `import memory anonymous (Pss_Anon of all processes, at the settled readings): start ${m(start.anon)}, after the first half ${m(afterFirst.anon)}, after the second ${m(afterSecond.anon)}, idle ${m(anonIdle)}; ` +
      `ratio second/first half ${(afterSecond.anon / afterFirst.anon).toFixed(3)}, idle/start ${(anonIdle / start.anon).toFixed(3)}`,
  );
  console.log(`import memory by process (PSS/of it anonymous, MiB): ${byProcess.join('; ')}`);
  // What the offline list itself must hold: every stored track with its cover as a data: address.
  const listed = await driver.executeAsyncScript<{ tracks: number; coverChars: number; distinctCovers: number; distinctChars: number }>(
    `const done = arguments[0];
     const open = indexedDB.open('kelo-library');
     open.onsuccess = () => {
       const read = open.result.transaction('audio').objectStore('audio').getAll();
       read.onsuccess = () => {
         open.result.close();
         const distinct = new Set(read.result.map((r) => r.track.thumb));
         done({
           tracks: read.result.length,
           coverChars: read.result.reduce((sum, r) => sum + r.track.thumb.length, 0),
           distinctCovers: distinct.size,
           distinctChars: [...distinct].reduce((sum, thumb) => sum + thumb.length, 0),
         });
       };
     };`,
  );
  const textMiB = (chars: number) => `${(chars / 1024 / 1024).toFixed(1)} MiB`;
  console.log(
    `import memory the list holds: ${listed.tracks} tracks with ${textMiB(listed.coverChars)} of cover addresses, one copy a track ` +
      `(${listed.distinctCovers} distinct, ${textMiB(listed.distinctChars)} as one copy a cover; one byte a character)`,
  );

  // The same library after a restart, on the same page: what holding and
  // showing these tracks costs without anything the import left behind.
  const home = app.home;
  await app.stop();
  app = await launchApp(desktop, { withDriver: true, home });
  await openDownloads(app.driver!);
  await waitUntil('the stored tracks listed', async () => ((await app!.driver!.executeScript<boolean>('return !!document.querySelector("main.content .downloads-page .track-list .row")')) ? true : undefined), 60_000);
  await settle(5_000);
  const pssRestart = (await settledTreeKiB(app.pid)).kib;
  const anonRestart = treePssKiB(app.pid, 'Pss_Anon');
  console.log(
    `import memory after a restart with the same ${files.length} tracks listed: PSS ${m(pssRestart)} (restart/start ${(pssRestart / start.pss).toFixed(3)}, idle/restart ${(pssIdle / pssRestart).toFixed(3)}), ` +
      `anonymous ${m(anonRestart)} (restart/start ${(anonRestart / start.anon).toFixed(3)}); ${treePssByProcess(app.pid)}`,
  );
}, 1_800_000);
