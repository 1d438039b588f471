// Keyboard steps of the seek sliders: the slider's own step (a tenth or one
// second) is far too small to move through a song by key.

export const SEEK_ARROW_STEP_SECONDS = 5;
export const SEEK_PAGE_STEP_SECONDS = 30;

/** The position a key moves to, or null when the key is not a seek key (the slider then handles it itself). */
export function seekTargetForKey(key: string, timeSeconds: number, durationSeconds: number): number | null {
  const clamp = (value: number) => Math.min(Math.max(value, 0), durationSeconds);
  switch (key) {
    case 'ArrowLeft':
    case 'ArrowDown':
      return clamp(timeSeconds - SEEK_ARROW_STEP_SECONDS);
    case 'ArrowRight':
    case 'ArrowUp':
      return clamp(timeSeconds + SEEK_ARROW_STEP_SECONDS);
    case 'PageDown':
      return clamp(timeSeconds - SEEK_PAGE_STEP_SECONDS);
    case 'PageUp':
      return clamp(timeSeconds + SEEK_PAGE_STEP_SECONDS);
    case 'Home':
      return 0;
    case 'End':
      return durationSeconds;
    default:
      return null;
  }
}
