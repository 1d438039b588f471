// Focus around the now-playing sheet: into its collapse button when it
// opens, back to the control that opened it when it closes.
import { useLayoutEffect, type RefObject } from 'react';

export function useSheetFocus(sheetOpen: boolean, dock: RefObject<HTMLElement | null>): void {
  // A layout effect, so the opener is read before the webview moves the focus
  // away from the regions that have just become inert.
  useLayoutEffect(() => {
    if (!sheetOpen) return;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    let frame: number | null = requestAnimationFrame(() => {
      frame = null;
      // Without scrolling: opening the lyrics with the sheet scrolls them into view.
      dock.current?.querySelector<HTMLElement>('button')?.focus({ preventScroll: true });
    });
    return () => {
      if (frame !== null) cancelAnimationFrame(frame);
      opener?.focus({ preventScroll: true });
    };
  }, [sheetOpen, dock]);
}
