// ListenBrainz submissions of the built page in headless Chromium, against a
// fake ListenBrainz server on loopback: the token in the Authorization
// header, "playing now" when a file starts, a listen once half of it has
// played, listens kept through an outage and sent later in one batch in
// their order, and an unknown token shown in the settings, with sending
// stopped until the token changes. The token never reaches the console.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startFakeListenBrainz, type FakeListenBrainz } from '../support/fakeListenBrainz';
import { installFakeShell, launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { gotoLivePage } from '../support/livePage';

const TOKEN = 'lb-test-token-7f3a9c';
const NEW_TOKEN = 'lb-test-token-second-42d1';
const HALF_FILE = 'Die Testband - Halbe Länge.wav';
const TRACK_SECONDS = 30;
// The page plays faster than real time so the test need not wait half a
// minute per listen; the played time is still counted from the positions.
const PLAYBACK_RATE = 3;

describe('ListenBrainz submissions of the page', () => {
  let preview: PreviewServer;
  let browser: BrowserSession;
  let listenBrainz: FakeListenBrainz;
  let page: Page;
  let mediaDir: string;
  const consoleTexts: string[] = [];

  beforeAll(async () => {
    mediaDir = mkdtempSync(path.join(tmpdir(), 'kelo-listenbrainz-media-'));
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `sine=f=330:d=${TRACK_SECONDS}`, '-ac', '1', '-ar', '8000', path.join(mediaDir, HALF_FILE)]);
    listenBrainz = await startFakeListenBrainz();
    preview = await startPreviewServer();
    browser = await launchBrowser(preview.origin);
    await browser.context.route(`${listenBrainz.origin}/**`, (route) => route.continue());
    await installFakeShell(browser.context, () => null);
    await browser.context.addInitScript((rate) => {
      const play = HTMLMediaElement.prototype.play;
      HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
        this.defaultPlaybackRate = rate;
        this.playbackRate = rate;
        (window as unknown as { __keloMedia: HTMLMediaElement }).__keloMedia = this;
        return play.call(this);
      };
    }, PLAYBACK_RATE);
    page = await browser.context.newPage();
    page.on('console', (message) => consoleTexts.push(message.text()));
    page.on('pageerror', (error) => consoleTexts.push(String(error)));
  }, 180_000);
  afterAll(async () => {
    await browser?.close();
    await preview?.stop();
    await listenBrainz?.stop();
    if (mediaDir) rmSync(mediaDir, { recursive: true, force: true });
  });

  const nav = () => page.getByRole('complementary', { name: 'Hauptnavigation' });
  const mediaTime = () => page.evaluate(() => (window as unknown as { __keloMedia?: HTMLMediaElement }).__keloMedia?.currentTime ?? -1);
  const storedQueue = () => page.evaluate(() => JSON.parse(localStorage.getItem('keloListenBrainzQueue') ?? '[]') as unknown[]);
  const kinds = () => listenBrainz.submissions.map((s) => s.body.listen_type);

  async function saveSettings(token: string): Promise<void> {
    await nav().getByRole('button', { name: 'Einstellungen' }).click();
    await page.getByLabel('ListenBrainz-Token').fill(token);
    await page.getByLabel('ListenBrainz-Server').fill(listenBrainz.origin);
    await page.locator('.listenbrainz-settings').getByRole('button', { name: 'Speichern' }).click();
  }

  async function playTheFile(): Promise<void> {
    await nav().getByRole('button', { name: 'Downloads' }).click();
    await page.locator('main.content .track-list .row .title', { hasText: 'Halbe Länge' }).click();
  }

  it('announces the file, submits a listen after half its length, and keeps listens through an outage', async () => {
    await gotoLivePage(page, preview.origin + '/');
    await saveSettings(TOKEN);
    await nav().getByRole('button', { name: 'Downloads' }).click();
    await page.getByLabel('Musikdateien auswählen').setInputFiles([{ name: HALF_FILE, mimeType: 'audio/wav', buffer: readFileSync(path.join(mediaDir, HALF_FILE)) }]);
    await expect.poll(() => page.locator('.import-panel [role="status"]').textContent(), { timeout: 30_000 }).toBe('1 Datei(en) importiert.');

    await playTheFile();
    await expect.poll(kinds, { timeout: 15_000 }).toEqual(['playing_now']);
    const playingNow = listenBrainz.submissions[0];
    expect(playingNow.authorization).toBe(`Token ${TOKEN}`);
    expect(playingNow.body.payload[0].track_metadata).toMatchObject({ artist_name: 'Die Testband', track_name: 'Halbe Länge' });
    expect(playingNow.body.payload[0].track_metadata.additional_info).toMatchObject({ submission_client: 'KELO DEVED' });
    expect(playingNow.body.payload[0].listened_at).toBeUndefined();

    await expect.poll(kinds, { timeout: 30_000 }).toEqual(['playing_now', 'single']);
    // Sent once half of the file had played, not before.
    expect(await mediaTime()).toBeGreaterThanOrEqual(TRACK_SECONDS / 2);
    const listen = listenBrainz.submissions[1].body.payload[0];
    expect(listen.track_metadata).toEqual({
      artist_name: 'Die Testband',
      track_name: 'Halbe Länge',
      additional_info: { duration_ms: TRACK_SECONDS * 1000, media_player: 'KELO DEVED', submission_client: 'KELO DEVED' },
    });
    expect(Math.abs(listen.listened_at! - Date.now() / 1000)).toBeLessThan(120);

    // The server is down: two playings wait in the queue, in order.
    listenBrainz.mode = 'down';
    for (let n = 0; n < 2; n += 1) {
      const failedBefore = listenBrainz.failed.length;
      await playTheFile();
      await expect.poll(() => storedQueue(), { timeout: 30_000 }).toHaveLength(n + 1);
      expect(listenBrainz.failed.length).toBeGreaterThan(failedBefore);
    }
    const waiting = (await storedQueue()) as Array<{ listenedAt: number }>;
    expect(waiting[0].listenedAt).toBeLessThanOrEqual(waiting[1].listenedAt);

    // Back up: the waiting listens go out together (with the retry, or
    // along with the next listen), oldest first, then the new one.
    listenBrainz.mode = 'ok';
    const okFrom = listenBrainz.submissions.length;
    await playTheFile();
    await expect.poll(() => storedQueue(), { timeout: 30_000 }).toEqual([]);
    await expect
      .poll(() => listenBrainz.submissions.slice(okFrom).flatMap((s) => (s.body.listen_type === 'playing_now' ? [] : s.body.payload)).length, { timeout: 30_000 })
      .toBe(3);
    const sent = listenBrainz.submissions.slice(okFrom).filter((s) => s.body.listen_type !== 'playing_now');
    expect(sent[0].body.listen_type).toBe('import');
    const times = sent.flatMap((s) => s.body.payload.map((l) => l.listened_at!));
    expect(times).toEqual([...times].sort((a, b) => a - b));
    expect(times.slice(0, 2)).toEqual(waiting.map((l) => l.listenedAt));
  });

  it('shows an unknown token in the settings and sends nothing more until it is changed', async () => {
    listenBrainz.mode = 'tokenUnknown';
    const refusedBefore = listenBrainz.failed.length;
    await playTheFile();
    await expect.poll(() => listenBrainz.failed.length, { timeout: 15_000 }).toBeGreaterThan(refusedBefore);
    await nav().getByRole('button', { name: 'Einstellungen' }).click();
    await expect.poll(() => page.locator('.listenbrainz-settings [role="status"]').textContent(), { timeout: 15_000 }).toBe('ListenBrainz-Token ungültig.');

    // The listen of this playing waits, and so does the next one: nothing
    // is sent with the refused token.
    await expect.poll(() => storedQueue(), { timeout: 30_000 }).toHaveLength(1);
    const attempts = listenBrainz.failed.length + listenBrainz.submissions.length;
    await playTheFile();
    await expect.poll(() => storedQueue(), { timeout: 30_000 }).toHaveLength(2);
    expect(listenBrainz.failed.length + listenBrainz.submissions.length).toBe(attempts);

    listenBrainz.mode = 'ok';
    await saveSettings(NEW_TOKEN);
    await expect.poll(() => storedQueue(), { timeout: 15_000 }).toEqual([]);
    expect(listenBrainz.submissions.at(-1)!.authorization).toBe(`Token ${NEW_TOKEN}`);
    expect(await page.locator('.listenbrainz-settings [role="status"]').textContent()).toBe('Gespeichert.');

    for (const text of consoleTexts) {
      expect(text).not.toContain(TOKEN);
      expect(text).not.toContain(NEW_TOKEN);
    }
  });
});
