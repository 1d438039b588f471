import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GIVE_BACK_DELAY_MS, giveBackAfterImports } from './memoryGiveBack';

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
