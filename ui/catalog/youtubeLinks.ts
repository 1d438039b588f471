// Turns a pasted YouTube link into a playable track. Only the link forms the
// search box accepts are recognized; anything else yields undefined.
import type { Track } from '../state/track';
import {
  YOUTUBE_BARE_HOST,
  YOUTUBE_MOBILE_HOST,
  YOUTUBE_MUSIC_ORIGIN,
  YOUTUBE_SHORT_LINK_HOST,
  YOUTUBE_WEB_ORIGIN,
} from './endpoints';
import { isVideoId, videoThumbnailUrl } from './youtubeIds';

const shortLinkHost = YOUTUBE_SHORT_LINK_HOST.toLowerCase();
const webHosts = new Set(
  [YOUTUBE_BARE_HOST, new URL(YOUTUBE_WEB_ORIGIN).hostname, YOUTUBE_MOBILE_HOST, new URL(YOUTUBE_MUSIC_ORIGIN).hostname].map(
    (host) => host.toLowerCase(),
  ),
);
const ID_IN_TAIL_HEADS = new Set(['shorts', 'live', 'embed']);

function candidateId(url: URL): string | null {
  // Path pieces stay percent-encoded as the URL parser serializes them, so an
  // encoded id is not an id.
  const [head, tail] = url.pathname.split('/').filter((piece) => piece !== '');
  if (url.hostname === shortLinkHost) return head ?? null;
  if (!webHosts.has(url.hostname)) return null;
  if (head === 'watch') return url.searchParams.get('v');
  if (head !== undefined && ID_IN_TAIL_HEADS.has(head)) return tail ?? null;
  return null;
}

export function parseYouTubeLink(text: string): Track | undefined {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return undefined;
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') return undefined;
  const id = candidateId(url);
  if (id === null || !isVideoId(id)) return undefined;
  return { id, title: 'YouTube-Video', kind: 'video', artist: 'YouTube', thumb: videoThumbnailUrl(id) };
}
