import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  GIVE_BACK_AFTER_START_MS,
  GIVE_BACK_DELAY_MS,
  giveBackAfterImports,
  giveBackDuringPlayback,
  PLAYBACK_GIVE_BACK_INTERVAL_MS,
} from './memoryGiveBack';

describe('giving the engine memory back after imports', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  type Step = 'start' | 'end' | 'wait' | 'waitHalf' | 'dispose';
  const run = (steps: Step[]) => {
    const giveBack = vi.fn();
    const memory = giveBackAfterImports(giveBack);
    for (const step of steps) {
      if (step === 'start') memory.importStarted();
      if (step === 'end') memory.importEnded();
      if (step === 'wait') vi.advanceTimersByTime(GIVE_BACK_DELAY_MS);
      if (step === 'waitHalf') vi.advanceTimersByTime(GIVE_BACK_DELAY_MS / 2);
      if (step === 'dispose') memory.dispose();
    }
    return giveBack.mock.calls.length;
  };

  it.each<[string, Step[], number]>([
    ['once, the delay after an import ended', ['start', 'end', 'wait'], 1],
    ['not before the delay', ['start', 'end', 'waitHalf'], 0],
    ['not while an import runs', ['start', 'wait', 'wait'], 0],
    ['once after imports one after another, counted from the last end', ['start', 'end', 'waitHalf', 'start', 'end', 'waitHalf'], 0],
    ['… and then once', ['start', 'end', 'waitHalf', 'start', 'end', 'wait'], 1],
    ['after the last of two imports side by side', ['start', 'start', 'end', 'wait', 'end', 'wait'], 1],
    ['once for each quiet spell', ['start', 'end', 'wait', 'start', 'end', 'wait', 'wait'], 2],
    ['never once the page is going away', ['start', 'end', 'dispose', 'wait'], 0],
  ])('%s', (_, steps, calls) => {
    expect(run(steps)).toBe(calls);
  });
});

describe('giving the engine memory back while tracks keep starting', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  type Step = 'start' | 'act' | 'interval' | 'after' | 'halfAfter' | 'dispose';
  const run = (steps: Step[]) => {
    const giveBack = vi.fn();
    const memory = giveBackDuringPlayback(giveBack);
    for (const step of steps) {
      if (step === 'start') memory.trackStarted();
      if (step === 'act') memory.userActed();
      if (step === 'interval') vi.advanceTimersByTime(PLAYBACK_GIVE_BACK_INTERVAL_MS);
      if (step === 'after') vi.advanceTimersByTime(GIVE_BACK_AFTER_START_MS);
      if (step === 'halfAfter') vi.advanceTimersByTime(GIVE_BACK_AFTER_START_MS / 2);
      if (step === 'dispose') memory.dispose();
    }
    return giveBack.mock.calls.length;
  };

  it.each<[string, Step[], number]>([
    ['not for starts within the first interval', ['start', 'after', 'start', 'after'], 0],
    ['once, a while after the first start past the interval', ['interval', 'start', 'after'], 1],
    ['not before that while', ['interval', 'start', 'halfAfter'], 0],
    ['a further start in that while leaves the word as it is (tracks shorter than the while)', ['interval', 'start', 'halfAfter', 'start', 'halfAfter'], 1],
    ['at most once an interval', ['interval', 'start', 'after', 'start', 'after', 'start', 'after'], 1],
    ['again at the first start once the next interval is past', ['interval', 'start', 'after', 'interval', 'start', 'after'], 2],
    ['the user\'s input in that while puts it off', ['interval', 'start', 'halfAfter', 'act', 'halfAfter'], 0],
    ['… until the while after it', ['interval', 'start', 'halfAfter', 'act', 'halfAfter', 'halfAfter'], 1],
    ['input with no word waiting asks nothing', ['interval', 'act', 'after'], 0],
    ['never without a start (one long track, a page at rest)', ['interval', 'interval', 'interval'], 0],
    ['never once the page is going away', ['interval', 'start', 'dispose', 'after'], 0],
  ])('%s', (_, steps, calls) => {
    expect(run(steps)).toBe(calls);
  });
});
