import { describe, expect, it } from 'vitest';
import { visibleRows } from './visibleRows';

describe('visibleRows', () => {
  it.each([
    ['a list starting below the fold', [10_000, 66, 300, 850, 5], { first: 0, end: 14 }],
    ['scrolled into the middle', [10_000, 66, -66_000, 850, 5], { first: 995, end: 1_018 }],
    ['at the very end', [10_000, 66, -659_500, 850, 5], { first: 9_987, end: 10_000 }],
    ['a list entirely below the viewport', [50, 66, 2_000, 850, 5], { first: 0, end: 5 }],
    ['an empty list', [0, 66, 0, 850, 5], { first: 0, end: 0 }],
    ['rows not measured yet', [20, 0, 0, 850, 5], { first: 0, end: 20 }],
  ] as const)('%s', (_case, [count, rowHeightPx, listTopPx, viewportHeightPx, marginRows], expected) => {
    expect(visibleRows(count, rowHeightPx, listTopPx, viewportHeightPx, marginRows)).toEqual(expected);
  });
});
