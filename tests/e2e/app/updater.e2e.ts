// The self-updater in the real program, against a loopback manifest and
// package server. Packages are signed with `minisign` using the test build's
// throwaway key (build-test/test-update-key) or a second key made here. The
// test build runs tests/fakes/record_installer.sh as its installer, which
// records its arguments and the package it was given.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { launchApp, type RunningApp } from './support/app';
import { repoRoot, startDesktop, waitUntil, type Desktop } from './support/desktop';
import { startLoopbackServer, type LoopbackServer } from './support/loopbackServer';
import { invokeInPage, recordEvents, recordedEvents } from './support/page';

const TEST_KEY = path.join(repoRoot, 'build-test/test-update-key/update.key');
const PACKAGE = Buffer.concat([Buffer.from('!<arch>\ndebian-binary   '), Buffer.alloc(300_000, 7)]);

let desktop: Desktop;
let server: LoopbackServer;
let work: string;
let manifest: unknown = null;
const running: RunningApp[] = [];

function minisign(args: string[]): void {
  const run = spawnSync('minisign', args, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`minisign ${args.join(' ')}: ${run.stderr}`);
}

/** Base64 of the signature file of `bytes` made with `secretKey`. */
function sign(bytes: Buffer, secretKey = TEST_KEY, trustedComment = 'file:kelo-deved.deb'): string {
  const file = path.join(work, `package-${Math.random().toString(36).slice(2)}.deb`);
  writeFileSync(file, bytes);
  minisign(['-S', '-s', secretKey, '-m', file, '-t', trustedComment]);
  return readFileSync(`${file}.minisig`).toString('base64');
}

function offer(version: string, signature: string, platform = 'linux-x86_64-deb', file = 'kelo-deved.deb'): void {
  manifest = {
    version,
    notes: 'Fehlerbehebungen',
    pub_date: '2026-12-01T10:00:00Z',
    platforms: { [platform]: { url: `${server.origin}/${file}`, signature } },
  };
}

beforeAll(async () => {
  if (!existsSync(TEST_KEY)) throw new Error(`${TEST_KEY} is missing; run \`make build-test\` first`);
  desktop = await startDesktop();
  work = desktop.makeTempDir('kelo-update-');
  server = await startLoopbackServer((request, response) => {
    if (request.url === '/latest.json') {
      if (manifest === null) {
        response.writeHead(204);
        response.end();
      } else {
        response.writeHead(200, { 'Content-Type': 'application/json' });
        response.end(JSON.stringify(manifest));
      }
    } else if (request.url === '/kelo-deved.deb') {
      response.writeHead(200, { 'Content-Type': 'application/vnd.debian.binary-package', 'Content-Length': PACKAGE.length });
      response.end(PACKAGE);
    } else if (request.url === '/unannounced.deb') {
      // Chunked: the length is not announced.
      response.writeHead(200, { 'Content-Type': 'application/vnd.debian.binary-package' });
      response.write(PACKAGE.subarray(0, 1000));
      response.end(PACKAGE.subarray(1000));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
});

afterEach(async () => {
  for (const app of running.splice(0)) await app.stop();
});

afterAll(async () => {
  await server?.close();
  await desktop?.stop();
});

async function start(): Promise<{ app: RunningApp; record: string }> {
  const record = path.join(desktop.makeTempDir('kelo-installer-'), 'record');
  const app = await launchApp(desktop, {
    withDriver: true,
    env: { KELO_TEST_UPDATE_MANIFEST_URL: `${server.origin}/latest.json`, KELO_TEST_INSTALLER_RECORD: record },
  });
  running.push(app);
  return { app, record };
}

const check = (app: RunningApp) => invokeInPage(app.driver!, 'updater:check', { timeoutMs: 8000 });

describe('updater:check', () => {
  let app: RunningApp;
  beforeAll(async () => {
    ({ app } = await start());
    running.splice(running.indexOf(app), 1);
  });
  afterAll(async () => {
    await app?.stop();
  });

  it.each([
    ['0.3.0-beta.20', false],
    ['0.3.0-beta.21', true],
    ['0.3.0', true],
    ['0.2.9', false],
  ])('offers %s: %s', async (version, offered) => {
    offer(version, 'unused');
    const outcome = await check(app);
    if (!offered) {
      expect(outcome).toEqual({ ok: true, value: null });
      return;
    }
    expect(outcome).toEqual({
      ok: true,
      value: { version, currentVersion: '0.3.0-beta.20', date: '2026-12-01T10:00:00Z', body: 'Fehlerbehebungen', rawJson: manifest },
    });
    const request = server.requests.filter((r) => r.url === '/latest.json').at(-1)!;
    expect(request.headers.accept).toBe('application/json');
  });

  it('fails for a manifest with only a darwin-aarch64 package, and answers null for 204', async () => {
    offer('0.3.0', 'unused', 'darwin-aarch64');
    expect(await check(app)).toMatchObject({ ok: false, isError: true });
    manifest = null;
    expect(await check(app)).toEqual({ ok: true, value: null });
  });

  it('refuses a version that no check of this run offered', async () => {
    expect(await invokeInPage(app.driver!, 'updater:download_and_install', { version: '9.9.9' })).toMatchObject({
      ok: false,
      isError: true,
    });
  });
});

describe('updater:download_and_install', () => {
  it('reports progress, starts the installer with the downloaded package and ends with status 0', async () => {
    const { app, record } = await start();
    offer('0.3.0', sign(PACKAGE));
    expect(await check(app)).toMatchObject({ ok: true });
    await recordEvents(app.driver!, 'kelo-update-progress');
    // The promise may or may not settle before the program ends.
    void invokeInPage(app.driver!, 'updater:download_and_install', { version: '0.3.0' }).catch(() => {});

    expect(await app.exit(30_000)).toEqual({ code: 0, signal: null });
    await waitUntil('the installer’s record', () => (existsSync(`${record}.args`) ? true : undefined), 10_000);
    const args = readFileSync(`${record}.args`, 'utf8').trim().split('\n');
    expect(args).toHaveLength(1);
    expect(args[0]).toMatch(/kelo-deved-update-.+\.deb$/);
    expect(readFileSync(`${record}.package`).equals(PACKAGE)).toBe(true);
  });

  it('sends Started, Progress and Finished in order before installing', async () => {
    const { app } = await start();
    offer('0.3.0', sign(Buffer.from('another package')));
    expect(await check(app)).toMatchObject({ ok: true });
    await recordEvents(app.driver!, 'kelo-update-progress');
    expect(await invokeInPage(app.driver!, 'updater:download_and_install', { version: '0.3.0' })).toMatchObject({ ok: false });
    const events = (await recordedEvents(app.driver!, 'kelo-update-progress')) as { event: string; data: Record<string, number> }[];
    expect(events[0]).toEqual({ event: 'Started', data: { contentLength: PACKAGE.length } });
    expect(events.at(-1)).toEqual({ event: 'Finished', data: {} });
    const chunks = events.slice(1, -1);
    expect(chunks.every((e) => e.event === 'Progress' && e.data.chunkLength > 0)).toBe(true);
    expect(chunks.reduce((sum, e) => sum + e.data.chunkLength, 0)).toBe(PACKAGE.length);

    // Without an announced length, Started carries none.
    offer('0.3.0', sign(Buffer.from('another package')), 'linux-x86_64-deb', 'unannounced.deb');
    expect(await check(app)).toMatchObject({ ok: true });
    await recordEvents(app.driver!, 'kelo-update-progress');
    expect(await invokeInPage(app.driver!, 'updater:download_and_install', { version: '0.3.0' })).toMatchObject({ ok: false });
    const unannounced = (await recordedEvents(app.driver!, 'kelo-update-progress')) as { event: string }[];
    expect(unannounced[0]).toEqual({ event: 'Started', data: {} });
    expect(unannounced.at(-1)).toEqual({ event: 'Finished', data: {} });
  });

  it('refuses every package whose signature does not hold, starts nothing and keeps running', async () => {
    const otherKey = path.join(work, 'other.key');
    if (!existsSync(otherKey)) minisign(['-G', '-W', '-p', path.join(work, 'other.pub'), '-s', otherKey]);
    const good = sign(PACKAGE);
    const goodFile = Buffer.from(good, 'base64').toString('utf8');
    const flipped = Buffer.from(PACKAGE);
    flipped[1000] ^= 1;
    const cases: [string, string][] = [
      ['a flipped byte', sign(flipped)],
      ['another key', sign(PACKAGE, otherKey)],
      ['a truncated signature', good.slice(0, 120)],
      ['a tampered trusted comment', Buffer.from(goodFile.replace('file:kelo-deved.deb', 'file:kelo-deved.exe')).toString('base64')],
      ['an unsigned package', ''],
    ];
    const { app, record } = await start();
    for (const [what, signature] of cases) {
      offer('0.3.0', signature);
      expect(await check(app), what).toMatchObject({ ok: true });
      const outcome = await invokeInPage(app.driver!, 'updater:download_and_install', { version: '0.3.0' });
      expect(outcome, what).toMatchObject({ ok: false, isError: true });
    }
    await new Promise((resolve) => setTimeout(resolve, 1000));
    expect(existsSync(`${record}.args`)).toBe(false);
    expect(app.process.hasExited()).toBe(false);
    expect(await invokeInPage(app.driver!, 'app:name')).toEqual({ ok: true, value: 'KELO DEVED' });
  });
});
