import { CONTROL_SELECTOR } from './globalKeys';

/** True when the key event's target is, or lies inside, an element that handles keys itself. */
export function isControlTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest(CONTROL_SELECTOR)) return true;
  return target instanceof HTMLElement && target.isContentEditable;
}
