import { describe, expect, it } from 'vitest';
import { wrappedFocusTarget } from './focusCycle';

const controls = ['first', 'middle', 'last'];

describe('wrappedFocusTarget', () => {
  it.each<[string, string | null, boolean, string | undefined]>([
    ['forwards from the last control to the first', 'last', false, 'first'],
    ['backwards from the first control to the last', 'first', true, 'last'],
    ['forwards inside: the ordinary move', 'first', false, undefined],
    ['backwards inside: the ordinary move', 'last', true, undefined],
    ['forwards from the middle', 'middle', false, undefined],
    ['from outside the dialog forwards to the first', 'elsewhere', false, 'first'],
    ['from outside the dialog backwards to the last', 'elsewhere', true, 'last'],
    ['with nothing focused, to the first', null, false, 'first'],
  ])('%s', (_case, current, backwards, expected) => {
    expect(wrappedFocusTarget(controls, current, backwards)).toBe(expected);
  });

  it('keeps a single control focused both ways and does nothing without controls', () => {
    expect(wrappedFocusTarget(['only'], 'only', false)).toBe('only');
    expect(wrappedFocusTarget(['only'], 'only', true)).toBe('only');
    expect(wrappedFocusTarget([], null, false)).toBeUndefined();
  });
});
