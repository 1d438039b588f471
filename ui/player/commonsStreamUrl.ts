// Which stored stream addresses the player will hand to its media element:
// only files under Wikimedia Commons' public upload path, nothing that could
// point the element at another host or carry credentials.
import { COMMONS_UPLOAD_ORIGIN } from '../catalog/endpoints';

const COMMONS_PATH_PREFIX = '/wikipedia/commons/';

/** The normalised stream URL, or null when the text must not be played. */
export function commonsStreamUrl(text: string | undefined | null, allowedOrigin: string = COMMONS_UPLOAD_ORIGIN): string | null {
  if (typeof text !== 'string') return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.origin !== allowedOrigin) return null;
  if (url.username !== '' || url.password !== '') return null;
  if (!url.pathname.startsWith(COMMONS_PATH_PREFIX)) return null;
  return url.href;
}
