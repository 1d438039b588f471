// One key-down listener on the window for the whole shell.
import { useEffect, useRef, type RefObject } from 'react';
import { decideGlobalKey } from './globalKeys';
import { isControlTarget } from './keyTarget';

export interface GlobalKeyHandlers {
  sheetOpen: boolean;
  quickField: RefObject<HTMLInputElement | null>;
  closeSheet: () => void;
  toggle: () => void;
  next: () => void;
  prev: () => void;
}

export function useGlobalKeys(handlers: GlobalKeyHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const { sheetOpen, quickField, closeSheet, toggle, next, prev } = latest.current;
      const field = quickField.current;
      const decision = decideGlobalKey(event, {
        sheetOpen,
        quickSearchLaidOut: field !== null && field.getBoundingClientRect().width > 0,
        targetIsControl: isControlTarget(event.target),
      });
      if (decision.preventDefault) event.preventDefault();
      if (decision.focusQuickSearch) field?.focus();
      if (decision.closeSheet) closeSheet();
      if (decision.player === 'toggle') toggle();
      else if (decision.player === 'next') next();
      else if (decision.player === 'prev') prev();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
