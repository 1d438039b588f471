// Whether the YouTube container shows a picture. With these errors there is
// no video in it (YouTube cannot be reached, the video did not load or may
// not be embedded), and an empty black box would only cover the page. The
// other errors ask the user to press play inside the video, so it stays.
import { EMBED_FORBIDDEN, EMBED_LOAD_FAILED, YOUTUBE_UNREACHABLE } from '../../player/playerMessages';
import type { Track } from '../../state/track';

const ERRORS_WITHOUT_PICTURE: ReadonlySet<string> = new Set([YOUTUBE_UNREACHABLE, EMBED_LOAD_FAILED, EMBED_FORBIDDEN]);

export function youtubePictureShown(current: Track | null, error: string): boolean {
  return current !== null && !current.source && !ERRORS_WITHOUT_PICTURE.has(error);
}
