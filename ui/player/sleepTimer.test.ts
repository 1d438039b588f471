import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SleepTimer, type SleepPlayer } from './sleepTimer';

/** A player whose fade is recorded and settled by the test. */
function fakePlayer() {
  let state = { playing: true, time: 0, duration: 0, current: null };
  const progress = new Set<() => void>();
  const fades: { durationMs: number; settle: (paused: boolean) => void }[] = [];
  let held: (() => void) | null = null;
  const player: SleepPlayer = {
    getState: () => state,
    subscribeProgress: (listener) => (progress.add(listener), () => progress.delete(listener)),
    fadeOutAndPause: (durationMs) => new Promise((settle) => fades.push({ durationMs, settle })),
    cancelFade: vi.fn(),
    holdAtTrackEnd: (onHeld) => {
      held = onHeld;
    },
  };
  return {
    player,
    fades,
    held: () => held,
    setProgress(patch: Partial<typeof state>) {
      state = { ...state, ...patch };
      progress.forEach((listener) => listener());
    },
  };
}

const durations = { minuteMs: 1000, fadeMs: 300 };

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the sleep timer', () => {
  it('after the chosen minutes fades over the fade time, counting down until then, and is off once paused', async () => {
    const fake = fakePlayer();
    const timer = new SleepTimer(fake.player, durations);
    timer.start({ kind: 'minutes', minutes: 15 });
    expect(timer.getState()).toMatchObject({ kind: 'minutes', fading: false });
    expect(timer.remainingSeconds()).toBe(15);
    vi.advanceTimersByTime(15_000 - 300 - 1);
    expect(fake.fades).toHaveLength(0);
    expect(timer.remainingSeconds()).toBeCloseTo(0.301);
    vi.advanceTimersByTime(1);
    expect(fake.fades.map((fade) => fade.durationMs)).toEqual([300]);
    expect(timer.getState()).toMatchObject({ fading: true });
    fake.fades[0].settle(true);
    await vi.waitFor(() => expect(timer.getState().kind).toBe('off'));
  });

  it('cancelled while running never fades; cancelled while fading puts the volume back', () => {
    const fake = fakePlayer();
    const timer = new SleepTimer(fake.player, durations);
    timer.start({ kind: 'minutes', minutes: 30 });
    timer.cancel();
    vi.advanceTimersByTime(60_000);
    expect(fake.fades).toHaveLength(0);
    expect(fake.player.cancelFade).not.toHaveBeenCalled();

    timer.start({ kind: 'minutes', minutes: 15 });
    vi.advanceTimersByTime(15_000);
    timer.cancel();
    expect(fake.player.cancelFade).toHaveBeenCalledOnce();
    expect(timer.getState().kind).toBe('off');
  });

  it('a new choice replaces the running one', () => {
    const fake = fakePlayer();
    const timer = new SleepTimer(fake.player, durations);
    timer.start({ kind: 'minutes', minutes: 15 });
    timer.start({ kind: 'minutes', minutes: 90 });
    vi.advanceTimersByTime(15_000);
    expect(fake.fades).toHaveLength(0);
    expect(timer.remainingSeconds()).toBe(75);
  });

  it('at the end of the track fades over what is left of it, and holds the queue at its end', () => {
    const fake = fakePlayer();
    const timer = new SleepTimer(fake.player, durations);
    fake.setProgress({ time: 10, duration: 12 });
    timer.start({ kind: 'endOfTrack' });
    expect(fake.held()).not.toBeNull();
    expect(timer.remainingSeconds()).toBe(2);
    fake.setProgress({ time: 11.7 });
    expect(fake.fades).toHaveLength(0);
    fake.setProgress({ time: 11.8 });
    expect(fake.fades).toHaveLength(1);
    expect(fake.fades[0].durationMs).toBeCloseTo(200);
  });

  it('a track that ends before the fade could begin stops there and ends the timer', () => {
    const fake = fakePlayer();
    const timer = new SleepTimer(fake.player, durations);
    timer.start({ kind: 'endOfTrack' });
    fake.held()!();
    expect(timer.getState().kind).toBe('off');
    expect(fake.held()).toBeNull();
  });

  it('time that runs out while nothing plays just ends the timer', () => {
    const fake = fakePlayer();
    fake.setProgress({ playing: false });
    const timer = new SleepTimer(fake.player, durations);
    timer.start({ kind: 'minutes', minutes: 15 });
    vi.advanceTimersByTime(15_000);
    expect(fake.fades).toHaveLength(0);
    expect(timer.getState().kind).toBe('off');
  });
});
