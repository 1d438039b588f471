import { YOUTUBE_THUMBNAIL_BASE } from './endpoints';

const VIDEO_ID = /^[A-Za-z0-9_-]{11}$/;

/** True for exactly 11 characters, each an ASCII letter, digit, "_" or "-". */
export function isVideoId(text: string): boolean {
  return VIDEO_ID.test(text);
}

export function videoThumbnailUrl(id: string): string {
  return `${YOUTUBE_THUMBNAIL_BASE}/vi/${id}/hqdefault.jpg`;
}
