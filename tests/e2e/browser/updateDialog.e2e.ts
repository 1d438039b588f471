// The update dialog in headless Chromium on the built UI, with the shell's
// updater played by the fake bridge: the test decides when each check and
// each installation settles and sends the progress events itself.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  emitShellEvent,
  installFakeShell,
  launchBrowser,
  screenshot,
  settledShellCalls,
  startPreviewServer,
  type BrowserSession,
  type PreviewServer,
} from '../support/browser';
import { gotoLivePage } from '../support/livePage';

interface Deferred {
  args: Record<string, unknown>;
  resolve(value: unknown): void;
  reject(error: Error): void;
}

const UPDATE = {
  version: '0.3.0-beta.21',
  currentVersion: '0.3.0-beta.20',
  date: '2026-12-01T10:00:00Z',
  body: 'Schnellere Suche.',
  rawJson: {},
};
/** The page answers on a busy machine too; polls wait up to 15 s. */
const eventually = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 15_000 });

const FAILED = 'Das Update konnte nicht installiert werden. Versuche es erneut.';

describe('update dialog', () => {
  let preview: PreviewServer;
  let browser: BrowserSession;
  let page: Page;
  const checks: Deferred[] = [];
  const installs: Deferred[] = [];

  beforeAll(async () => {
    preview = await startPreviewServer();
    browser = await launchBrowser(preview.origin);
    await installFakeShell(browser.context, (command, args) => {
      if (command === 'app:version') return Promise.resolve('0.3.0-beta.20');
      const calls = command === 'updater:check' ? checks : command === 'updater:download_and_install' ? installs : null;
      if (!calls) throw new Error(`unexpected command ${command}`);
      return new Promise((resolve, reject) => calls.push({ args, resolve, reject }));
    });
    page = await browser.context.newPage();
  });
  afterAll(async () => {
    await browser?.close();
    await preview?.stop();
  });

  const dialog = () => page.locator('dialog.update-dialog');
  const isOpen = () => dialog().evaluate((d: HTMLDialogElement) => d.open);
  const progress = () => page.getByRole('progressbar', { name: 'Update-Fortschritt' });
  const dialogStatus = () => dialog().getByRole('status').textContent();
  const progressState = () =>
    progress().evaluate((p: HTMLProgressElement) => (p.matches(':indeterminate') ? 'moving' : p.value));

  /** Settles a shell call and waits until the page has seen the answer. */
  async function settle(call: Deferred, answer: { value?: unknown; error?: string }) {
    const before = await settledShellCalls(page);
    if (answer.error !== undefined) call.reject(new Error(answer.error));
    else call.resolve(answer.value ?? null);
    await eventually(() => settledShellCalls(page)).toBe(before + 1);
  }

  /** Gives a wrongly started check time to show up before counting. */
  async function checksAfterAMoment(): Promise<number> {
    await page.waitForTimeout(400);
    return checks.length;
  }

  it('checks once per trigger outside the dialog and offers what it finds', async () => {
    await gotoLivePage(page, preview.origin + '/');
    await eventually(() => checks.length).toBe(1);
    expect(checks[0].args).toEqual({ timeoutMs: 8000 });
    await settle(checks[0], { value: null });
    expect(await isOpen()).toBe(false);

    // Two events in quick succession share one check.
    await page.evaluate(() => {
      const emit = (window as unknown as { __keloFakeEmit(e: string, p: unknown): void }).__keloFakeEmit;
      emit('kelo-check-updates', null);
      emit('kelo-check-updates', null);
    });
    await eventually(() => checks.length).toBe(2);
    expect(await checksAfterAMoment()).toBe(2);
    await settle(checks[1], { value: UPDATE });

    await eventually(isOpen).toBe(true);
    expect(await page.getByRole('dialog', { name: 'Version 0.3.0-beta.21 ist verfügbar' }).isVisible()).toBe(true);
    expect(await dialog().locator('.rail-label').textContent()).toBe('KELO DEVED · UPDATE');
    expect(await dialog().getByText('Schnellere Suche.').isVisible()).toBe(true);
    expect(await progress().count()).toBe(0);

    // An event while the dialog is open starts no check.
    await emitShellEvent(page, 'kelo-check-updates');
    expect(await checksAfterAMoment()).toBe(2);

    // "Später" forgets the update until the next check finds it again.
    await dialog().getByRole('button', { name: 'Später' }).click();
    await eventually(isOpen).toBe(false);
    await emitShellEvent(page, 'kelo-check-updates');
    await eventually(() => checks.length).toBe(3);
    await settle(checks[2], { value: UPDATE });
    await eventually(isOpen).toBe(true);
  });

  it('installs with progress, refuses Escape meanwhile, and can be tried again after a failure', async () => {
    await dialog().getByRole('button', { name: 'Installieren' }).click();
    await eventually(() => installs.length).toBe(1);
    expect(installs[0].args).toEqual({ version: '0.3.0-beta.21' });
    expect(await dialogStatus()).toBe('Update wird geladen …');

    // Without a length the bar moves without a value until the download is done.
    await emitShellEvent(page, 'kelo-update-progress', { event: 'Started', data: {} });
    await emitShellEvent(page, 'kelo-update-progress', { event: 'Progress', data: { chunkLength: 5000 } });
    expect(await progressState()).toBe('moving');
    for (const name of ['Installieren', 'Später']) {
      expect(await dialog().getByRole('button', { name }).isDisabled()).toBe(true);
    }
    await screenshot(page, 'update-dialog-installing');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    expect(await isOpen()).toBe(true);
    await emitShellEvent(page, 'kelo-update-progress', { event: 'Finished', data: {} });
    await eventually(dialogStatus).toBe('Update wird installiert …');

    await settle(installs[0], { error: 'signature mismatch' });
    expect(await dialogStatus()).toBe(FAILED);
    expect(await progress().count()).toBe(0);
    expect(await dialog().getByRole('button', { name: 'Installieren' }).isEnabled()).toBe(true);

    // Second attempt: the percent follows the announced length and stops at 100.
    await dialog().getByRole('button', { name: 'Installieren' }).click();
    await eventually(() => installs.length).toBe(2);
    await emitShellEvent(page, 'kelo-update-progress', { event: 'Started', data: { contentLength: 1000 } });
    await emitShellEvent(page, 'kelo-update-progress', { event: 'Progress', data: { chunkLength: 600 } });
    await eventually(progressState).toBe(60);
    await emitShellEvent(page, 'kelo-update-progress', { event: 'Progress', data: { chunkLength: 600 } });
    await eventually(progressState).toBe(100);
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    expect(await isOpen()).toBe(true);
    await settle(installs[1], { error: 'installer did not start' });
    expect(await dialogStatus()).toBe(FAILED);

    // Progress of a finished attempt changes nothing.
    await emitShellEvent(page, 'kelo-update-progress', { event: 'Finished', data: {} });
    expect(await dialogStatus()).toBe(FAILED);

    // Outside an installation Escape forgets the update.
    await page.keyboard.press('Escape');
    await eventually(isOpen).toBe(false);
    await emitShellEvent(page, 'kelo-check-updates');
    await eventually(() => checks.length).toBe(4);
    await settle(checks[3], { error: 'timeout' });
    expect(await isOpen()).toBe(false);
  });

  it('shows the version on the settings page and checks on request: up to date, failed, or the dialog', async () => {
    await page.getByRole('button', { name: 'Einstellungen' }).first().click();
    const panel = page.locator('.update-panel');
    await eventually(() => panel.getByText('Version 0.3.0-beta.20').isVisible()).toBe(true);
    const button = panel.getByRole('button', { name: 'Nach Updates suchen' });
    const status = () => panel.getByRole('status').textContent();

    await button.click();
    await eventually(() => checks.length).toBe(5);
    expect(checks[4].args).toEqual({ timeoutMs: 8000 });
    expect(await status()).toBe('Suche nach Updates …');
    expect(await button.isDisabled()).toBe(true);
    await settle(checks[4], { value: null });
    await eventually(status).toBe('KELO DEVED ist auf dem neuesten Stand.');

    await button.click();
    await eventually(() => checks.length).toBe(6);
    await settle(checks[5], { error: 'could not reach the update server' });
    await eventually(status).toBe('Die Suche nach Updates ist fehlgeschlagen. Versuche es später erneut.');
    expect(await isOpen()).toBe(false);

    await button.click();
    await eventually(() => checks.length).toBe(7);
    await settle(checks[6], { value: UPDATE });
    await eventually(isOpen).toBe(true);
    await dialog().getByRole('button', { name: 'Später' }).click();
    await eventually(isOpen).toBe(false);
    expect(await status()).toBe('Version 0.3.0-beta.21 ist verfügbar.');
  });
});
