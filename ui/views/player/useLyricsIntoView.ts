// Opening the lyrics (in the sheet, or with the sheet from the player bar)
// scrolls the lyrics section to the top of the sheet's scrolling area, so
// the words are seen without looking for them below the controls. Only the
// opening scrolls: a new track with the lyrics open leaves the view alone.
import { useEffect, type RefObject } from 'react';
import { scrollBehavior } from '../reducedMotion';

export function useLyricsIntoView(lyricsOpen: boolean, sheet: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    if (!lyricsOpen) return;
    // After the sheet's first layout, when it has just opened.
    const frame = requestAnimationFrame(() => {
      sheet.current?.querySelector('.lyrics-section')?.scrollIntoView?.({ block: 'start', behavior: scrollBehavior() });
    });
    return () => cancelAnimationFrame(frame);
  }, [lyricsOpen, sheet]);
}
