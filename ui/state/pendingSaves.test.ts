import { describe, expect, it } from 'vitest';
import { PendingSaves } from './pendingSaves';

const later = <T,>(value: T) => {
  let settle!: (v: T) => void;
  let fail!: (e: unknown) => void;
  const promise = new Promise<T>((resolve, reject) => {
    settle = resolve;
    fail = reject;
  });
  return { promise, settle: () => settle(value), fail };
};

describe('PendingSaves', () => {
  it('runs every flush and waits for writes under way, failing ones included', async () => {
    const saves = new PendingSaves();
    const order: string[] = [];
    saves.onSave(() => order.push('session'));
    saves.onSave(() => {
      throw new Error('storage refused');
    });
    const slowFlush = later('done');
    saves.onSave(() => slowFlush.promise.then(() => order.push('slow flush')));
    const write = later('stored');
    const failing = later('never');
    void saves.track(write.promise);
    saves.track(failing.promise).catch(() => {});

    let finished = false;
    const all = saves.saveAll().then(() => (finished = true));
    expect(order).toEqual(['session']);
    slowFlush.settle();
    failing.fail(new Error('aborted'));
    await Promise.resolve();
    await Promise.resolve();
    expect(finished).toBe(false);
    write.settle();
    await all;
    expect(order).toEqual(['session', 'slow flush']);
  });

  it('forgets settled writes and flushes taken back', async () => {
    const saves = new PendingSaves();
    let flushed = 0;
    const stop = saves.onSave(() => flushed++);
    await saves.track(Promise.resolve(1));
    await saves.saveAll();
    expect(flushed).toBe(1);
    stop();
    // A write that never settles and was never tracked is no reason to wait.
    void new Promise(() => {});
    await saves.saveAll();
    expect(flushed).toBe(1);
  });
});
