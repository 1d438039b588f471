import { describe, expect, it } from 'vitest';
import type { ShellBridge } from './bridge';
import { answerQuit, QUIT_READY_COMMAND, QUITTING_EVENT } from './quitAnswer';

function fakeShell() {
  const invoked: string[] = [];
  const listeners = new Map<string, () => void>();
  const shell: ShellBridge = {
    invoke: (async (command: string) => {
      invoked.push(command);
      return null;
    }) as ShellBridge['invoke'],
    listen: async (event, handler) => {
      listeners.set(event, handler as () => void);
      return () => listeners.delete(event);
    },
  };
  return { shell, invoked, listeners };
}

describe('answerQuit', () => {
  it('answers only after everything is saved, and also when saving failed', async () => {
    for (const outcome of ['saved', 'failed'] as const) {
      const { shell, invoked, listeners } = fakeShell();
      let finishSaving!: () => void;
      const saving = new Promise<void>((resolve, reject) => {
        finishSaving = outcome === 'saved' ? resolve : () => reject(new Error('quota'));
      });
      answerQuit(() => saving, shell);
      await expect.poll(() => listeners.has(QUITTING_EVENT)).toBe(true);
      listeners.get(QUITTING_EVENT)!();
      await Promise.resolve();
      expect(invoked).toEqual([]);
      finishSaving();
      await expect.poll(() => invoked).toEqual([QUIT_READY_COMMAND]);
    }
  });

  it('stops listening when taken back, also before the listener was set up', async () => {
    const { shell, listeners } = fakeShell();
    const stop = answerQuit(async () => {}, shell);
    stop();
    await Promise.resolve();
    await Promise.resolve();
    expect(listeners.has(QUITTING_EVENT)).toBe(false);
    expect(answerQuit(async () => {}, null)).toBeTypeOf('function');
  });
});
