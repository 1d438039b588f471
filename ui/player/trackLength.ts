// The length the player shows for a file. The webview's media element may
// report only as much of a file as it has read so far (an MP3 grows from a
// fraction of a second to the part buffered, and stays there), so a length
// known before (from the file's own header, or kept from the last run) stands
// until the element reports at least as much.

/** The shown length in seconds: the element's when it reaches the known one, else the known one. */
export function shownLengthSeconds(elementSeconds: number, knownSeconds: number | undefined): number {
  const element = Number.isFinite(elementSeconds) && elementSeconds > 0 ? elementSeconds : 0;
  if (knownSeconds === undefined || !Number.isFinite(knownSeconds) || knownSeconds <= 0) return element;
  return Math.max(element, knownSeconds);
}
