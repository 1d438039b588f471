// Tab and Shift+Tab inside a modal dialog go round its own controls instead
// of leaving it for the page behind.

/**
 * Where the focus must go for a Tab press (`backwards` for Shift+Tab) when
 * `current` has the focus among the dialog's `controls`, in their tab order:
 * from the last control forwards to the first, from the first backwards to
 * the last, from outside to the first or last. `undefined` when the
 * ordinary move stays inside the dialog.
 */
export function wrappedFocusTarget<T>(controls: readonly T[], current: T | null, backwards: boolean): T | undefined {
  if (controls.length === 0) return undefined;
  const first = controls[0];
  const last = controls[controls.length - 1];
  const at = current === null ? -1 : controls.indexOf(current);
  if (at === -1) return backwards ? last : first;
  if (backwards && at === 0) return last;
  if (!backwards && at === controls.length - 1) return first;
  return undefined;
}
