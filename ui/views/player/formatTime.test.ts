import { expect, it } from 'vitest';
import { formatTime } from './formatTime';

it.each([
  [0, '0:00'],
  [undefined, '0:00'],
  [Number.POSITIVE_INFINITY, '0:00'],
  [Number.NaN, '0:00'],
  [-5, '0:00'],
  [59.9, '0:59'],
  [61.9, '1:01'],
  [3599, '59:59'],
  [3600, '1:00:00'],
  [3725, '1:02:05'],
])('formats %s seconds as %s', (seconds, text) => {
  expect(formatTime(seconds)).toBe(text);
});
