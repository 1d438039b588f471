import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { createFrameClock } from './barFrames';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

it('makes a change at once while the clock stands, and with the next drawing while it runs', () => {
  const clock = createFrameClock(200);
  const seen: string[] = [];
  clock.withNextFrame(() => seen.push('at rest'));
  expect(seen).toEqual(['at rest']);

  const stop = clock.run(() => seen.push('draw'));
  expect(seen).toEqual(['at rest', 'draw']);
  const change = () => seen.push('second');
  clock.withNextFrame(change);
  clock.withNextFrame(change);
  vi.advanceTimersByTime(199);
  expect(seen).toEqual(['at rest', 'draw']);
  vi.advanceTimersByTime(1);
  // Asked twice, made once, before the drawing of the same frame.
  expect(seen).toEqual(['at rest', 'draw', 'second', 'draw']);

  clock.withNextFrame(() => seen.push('left waiting'));
  stop();
  expect(seen.at(-1)).toBe('left waiting');
  vi.advanceTimersByTime(1000);
  expect(seen.filter((entry) => entry === 'draw')).toHaveLength(2);
});

it('forgets a cancelled change, flushes on demand, and ignores the stop of a run that a later one replaced', () => {
  const clock = createFrameClock(200);
  const seen: string[] = [];
  const stopFirst = clock.run(() => seen.push('first'));
  clock.run(() => seen.push('second'));
  stopFirst();
  vi.advanceTimersByTime(200);
  expect(seen).toEqual(['first', 'second', 'second']);

  const cancelled = () => seen.push('cancelled');
  clock.withNextFrame(cancelled);
  clock.cancel(cancelled);
  clock.withNextFrame(() => seen.push('flushed'));
  clock.flush();
  expect(seen.at(-1)).toBe('flushed');
  vi.advanceTimersByTime(200);
  expect(seen).not.toContain('cancelled');
});
