import { expect, it } from 'vitest';
import { seekTargetForKey } from './seekKeys';

it.each([
  ['ArrowRight', 60, 65],
  ['ArrowUp', 60, 65],
  ['ArrowLeft', 60, 55],
  ['ArrowDown', 3, 0],
  ['PageUp', 60, 90],
  ['PageUp', 190, 200],
  ['PageDown', 60, 30],
  ['Home', 60, 0],
  ['End', 60, 200],
  ['a', 60, null],
])('%s at %s s of 200 s moves to %s', (key, time, target) => {
  expect(seekTargetForKey(key, time, 200)).toBe(target);
});
