import { describe, expect, it } from 'vitest';
import { nextRepeatMode, planAdvance, prevRestartsTrack, type QueuePosition, type RandomSource } from './advance';

const at = (queueLength: number, index: number, repeat: QueuePosition['repeat'] = 'off', shuffle = false): QueuePosition => ({
  queueLength,
  index,
  repeat,
  shuffle,
});

/** Yields the given draws in turn, as fractions of the queue length. */
function draws(queueLength: number, ...indexes: number[]): RandomSource {
  let next = 0;
  return () => (indexes[next++] + 0.5) / queueLength;
}

describe('planAdvance', () => {
  it.each([
    ['empty queue, next', at(0, 0), 1, false, { kind: 'none' }],
    ['empty queue, end', at(0, 0), 1, true, { kind: 'none' }],
    ['one track, repeat off, next', at(1, 0), 1, false, { kind: 'none' }],
    ['one track, repeat off, previous', at(1, 0), -1, false, { kind: 'none' }],
    ['one track, repeat off, end', at(1, 0), 1, true, { kind: 'stop' }],
    ['one track, repeat all, end restarts in place', at(1, 0, 'all'), 1, true, { kind: 'restart' }],
    ['one track, repeat one, end restarts in place', at(1, 0, 'one'), 1, true, { kind: 'restart' }],
    ['three tracks, repeat all, end of the middle moves on', at(3, 1, 'all'), 1, true, { kind: 'move', index: 2 }],
    ['repeat one, end of a middle track restarts', at(3, 1, 'one'), 1, true, { kind: 'restart' }],
    ['repeat one, next from the last wraps to the first', at(3, 2, 'one'), 1, false, { kind: 'move', index: 0 }],
    ['repeat off, end of a middle track', at(3, 1), 1, true, { kind: 'move', index: 2 }],
    ['repeat off, end of the last track stops', at(3, 2), 1, true, { kind: 'stop' }],
    ['repeat all, end of the last track wraps', at(3, 2, 'all'), 1, true, { kind: 'move', index: 0 }],
    ['repeat off, next from the last wraps', at(3, 2), 1, false, { kind: 'move', index: 0 }],
    ['repeat off, previous from the first goes to the last', at(3, 0), -1, false, { kind: 'move', index: 2 }],
    ['previous from the middle', at(3, 1), -1, false, { kind: 'move', index: 0 }],
  ] as const)('%s', (_name, position, step, ended, expected) => {
    expect(planAdvance(position, step, ended, () => 0)).toEqual(expected);
  });

  it('with shuffle and two tracks always picks the other one, drawing again past the current index', () => {
    const random = draws(2, 0, 0, 0, 1);
    expect(planAdvance(at(2, 0, 'off', true), 1, false, random)).toEqual({ kind: 'move', index: 1 });
    for (let i = 0; i < 200; i++) {
      expect(planAdvance(at(2, 1, 'off', true), 1, true)).toEqual({ kind: 'move', index: 0 });
      expect(planAdvance(at(2, 0, 'off', true), -1, false)).toEqual({ kind: 'move', index: 1 });
    }
  });

  it.each(['off', 'all'] as const)('with shuffle never stops at the end of the last track (repeat %s)', (repeat) => {
    expect(planAdvance(at(4, 3, repeat, true), 1, true, draws(4, 3, 1))).toEqual({ kind: 'move', index: 1 });
  });

  it('with shuffle draws over the whole queue, not only forward', () => {
    const seen = new Set<number>();
    for (let i = 0; i < 400; i++) {
      const decision = planAdvance(at(4, 1, 'off', true), 1, false);
      if (decision.kind === 'move') seen.add(decision.index);
    }
    expect([...seen].sort()).toEqual([0, 2, 3]);
  });

  it('with shuffle and a single track keeps the plain rules', () => {
    expect(planAdvance(at(1, 0, 'off', true), 1, true)).toEqual({ kind: 'stop' });
  });
});

describe('prev', () => {
  it.each([
    [3.5, true],
    [3, false],
    [0, false],
  ])('at %s s restarts the track: %s', (timeSeconds, restarts) => {
    expect(prevRestartsTrack(timeSeconds)).toBe(restarts);
  });
});

describe('cycleRepeat', () => {
  it('goes off → all → one → off', () => {
    expect([nextRepeatMode('off'), nextRepeatMode('all'), nextRepeatMode('one')]).toEqual(['all', 'one', 'off']);
  });
});
