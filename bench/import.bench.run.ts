// Import throughput of a generated batch in the real WebKitGTK page against
// sha256sum of the same files, and the page's memory after the batch against
// before it. Run by bench/import.bench.sh.
import { execFileSync } from 'node:child_process';
import { closeSync, openSync, readdirSync, statSync, writeSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, type RunningApp } from '../tests/e2e/app/support/app';
import { startDesktop, waitUntil, type Desktop } from '../tests/e2e/app/support/desktop';
import { longestFrameMs, openDownloads, recordFrames, settle, treePssKiB } from './appBench';

const FILES = Number(process.env.KELO_BENCH_IMPORT_FILES ?? 200);
const SECONDS_PER_FILE = Number(process.env.KELO_BENCH_IMPORT_SECONDS ?? 30);

let desktop: Desktop;
let app: RunningApp | undefined;
let files: string[];

beforeAll(async () => {
  desktop = await startDesktop();
  const dir = desktop.makeTempDir('kelo-import-bench-');
  const tone = path.join(dir, 'tone.wav');
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `sine=f=440:d=${SECONDS_PER_FILE}`, '-ac', '2', '-ar', '44100', '-c:a', 'pcm_s16le', tone]);
  // Copies of one tone, each with its own trailing bytes, so that every file is a track of its own.
  for (let i = 0; i < FILES; i++) {
    const file = path.join(dir, `Bench - Ton ${String(i).padStart(4, '0')}.wav`);
    execFileSync('cp', [tone, file]);
    const fd = openSync(file, 'a');
    writeSync(fd, `kelo-bench-${i}`);
    closeSync(fd);
  }
  files = readdirSync(dir).filter((name) => name.startsWith('Bench')).map((name) => path.join(dir, name)).sort();
});
afterAll(async () => {
  await app?.stop();
  await desktop?.stop();
});

it('imports the batch', async () => {
  const totalBytes = files.reduce((sum, file) => sum + statSync(file).size, 0);
  execFileSync('cat', files, { stdio: ['ignore', 'ignore', 'inherit'] }); // warm the page cache for both sides
  const hashStart = process.hrtime.bigint();
  execFileSync('sha256sum', files, { stdio: ['ignore', 'ignore', 'inherit'] });
  const hashMs = Number(process.hrtime.bigint() - hashStart) / 1e6;

  app = await launchApp(desktop, { withDriver: true });
  const driver = app.driver!;
  await openDownloads(driver);
  await settle(3_000);
  const pssBefore = treePssKiB(app.pid);

  // Two halves one after the other: memory after the first and after the
  // second half shows whether it grows with the number of files imported.
  const statusText = () => driver.executeScript<string | null>('return document.querySelector(".import-panel [role=status]")?.textContent ?? null');
  async function importBatch(batch: string[]): Promise<{ ms: number; handOverFrameMs: number; importFrameMs: number }> {
    await recordFrames(driver);
    const start = process.hrtime.bigint();
    await driver.findElement(By.css('.import-panel input[type="file"]')).sendKeys(batch.join('\n'));
    await waitUntil('the import to start', async () => ((await statusText()) === 'Import läuft …' ? true : undefined), 600_000);
    // Frames up to here belong to the file chooser handing the files over, not to the import.
    const handOverFrameMs = await longestFrameMs(driver);
    await recordFrames(driver);
    const done = `${batch.length} Datei(en) importiert.`;
    await waitUntil(
      'the end of the import',
      async () => {
        const text = await statusText();
        if (text === done) return true;
        if (text && text !== 'Import läuft …') throw new Error(`import ended with "${text}"`);
        return undefined;
      },
      1_500_000,
    );
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    return { ms, handOverFrameMs, importFrameMs: await longestFrameMs(driver) };
  }
  const half = Math.ceil(files.length / 2);
  const first = await importBatch(files.slice(0, half));
  await settle(3_000);
  const pssHalf = treePssKiB(app.pid);
  const second = await importBatch(files.slice(half));
  await settle(3_000);
  const pssAfter = treePssKiB(app.pid);
  const importMs = first.ms + second.ms;
  const frameMs = Math.max(first.importFrameMs, second.importFrameMs);
  const handOverMs = Math.max(first.handOverFrameMs, second.handOverFrameMs);

  const mib = totalBytes / 1024 / 1024;
  console.log(
    `import of ${files.length} files (${mib.toFixed(0)} MiB): ${importMs.toFixed(0)} ms (${(mib / (importMs / 1000)).toFixed(1)} MiB/s), ` +
      `sha256sum ${hashMs.toFixed(0)} ms (${(mib / (hashMs / 1000)).toFixed(1)} MiB/s), ratio ${(importMs / hashMs).toFixed(2)}`,
  );
  console.log(`import longest frame while importing: ${frameMs.toFixed(0)} ms (while the file chooser hands the files over: ${handOverMs.toFixed(0)} ms)`);
  console.log(
    `memory of the page (PSS, all processes): before ${(pssBefore / 1024).toFixed(1)} MiB, after half the files ${(pssHalf / 1024).toFixed(1)} MiB, ` +
      `after all ${(pssAfter / 1024).toFixed(1)} MiB; ratio all/before ${(pssAfter / pssBefore).toFixed(2)}, all/half ${(pssAfter / pssHalf).toFixed(2)}`,
  );
});
