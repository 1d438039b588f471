import { describe, expect, it, vi } from 'vitest';
import type { ShellBridge } from './bridge';
import {
  checkForUpdate,
  checkForUpdateOutcome,
  downloadAndInstall,
  singleFlight,
  UNANSWERED_GRACE_MS,
  UPDATE_CHECK_TIMEOUT_MS,
  UPDATE_PROGRESS_EVENT,
  type UpdateProgressEvent,
} from './updater';

function fakeShell(invoke: (command: string, args?: Record<string, unknown>) => Promise<unknown>) {
  const listeners = new Map<string, (payload: unknown) => void>();
  const shell: ShellBridge = {
    invoke: invoke as ShellBridge['invoke'],
    listen: async (event, handler) => {
      listeners.set(event, handler as (payload: unknown) => void);
      return () => listeners.delete(event);
    },
  };
  return { shell, listeners };
}

describe('updater client', () => {
  it('asks with the 8-second limit and treats failures and odd answers as no update', async () => {
    const asked: unknown[] = [];
    const update = { version: '0.3.0', currentVersion: '0.3.0-beta.20', date: null, body: 'Neu', rawJson: {} };
    const answers: Array<() => Promise<unknown>> = [
      async () => update,
      async () => null,
      async () => ({ version: 3 }),
      () => Promise.reject(new Error('timeout')),
    ];
    const results = [];
    for (const answer of answers) {
      const { shell } = fakeShell((command, args) => {
        asked.push([command, args]);
        return answer();
      });
      results.push(await checkForUpdate(shell));
    }
    expect(results).toEqual([update, null, null, null]);
    expect(asked[0]).toEqual(['updater:check', { timeoutMs: 8000 }]);
  });

  it('gives a check the shell never answers up as failed, a little after the shell\'s limit', async () => {
    vi.useFakeTimers();
    try {
      const { shell } = fakeShell(() => new Promise(() => {}));
      const outcome = checkForUpdateOutcome(shell);
      await vi.advanceTimersByTimeAsync(UPDATE_CHECK_TIMEOUT_MS + UNANSWERED_GRACE_MS - 1);
      let settled = false;
      void outcome.then(() => (settled = true));
      await vi.advanceTimersByTimeAsync(0);
      expect(settled).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(await outcome).toEqual({ kind: 'failed' });
    } finally {
      vi.useRealTimers();
    }
  });

  it('runs one check at a time and starts a new one after it settles', async () => {
    let runs = 0;
    let finish: (value: string) => void = () => {};
    const check = singleFlight(() => {
      runs += 1;
      return new Promise<string>((resolve) => (finish = resolve));
    });
    const first = check();
    const second = check();
    finish('a');
    expect(await Promise.all([first, second])).toEqual(['a', 'a']);
    expect(runs).toBe(1);
    void check();
    expect(runs).toBe(2);
  });

  it('passes progress on while installing and stops listening when the install fails', async () => {
    const seen: UpdateProgressEvent[] = [];
    const { shell, listeners } = fakeShell(async (command, args) => {
      expect([command, args]).toEqual(['updater:download_and_install', { version: '0.3.0' }]);
      listeners.get(UPDATE_PROGRESS_EVENT)?.({ event: 'Started', data: { contentLength: 4 } });
      throw new Error('signature');
    });
    await expect(downloadAndInstall('0.3.0', (event) => seen.push(event), shell)).rejects.toThrow('signature');
    expect(seen).toEqual([{ event: 'Started', data: { contentLength: 4 } }]);
    expect(listeners.size).toBe(0);
  });
});
