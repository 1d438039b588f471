// What the page's service worker answers for a stored file: the address it
// serves each stored track under, and which bytes a request's Range header
// asks for (one range, as a media element asks; RFC 9110 §14).

/** Where the worker serves stored files: this prefix and the track id. */
export const STORED_MEDIA_PREFIX = '/stored-media/';

export function storedMediaPath(id: string): string {
  return STORED_MEDIA_PREFIX + encodeURIComponent(id);
}

/** The track id of a stored-file path, or undefined for every other path. */
export function storedMediaIdOf(pathname: string): string | undefined {
  if (!pathname.startsWith(STORED_MEDIA_PREFIX)) return undefined;
  const encoded = pathname.slice(STORED_MEDIA_PREFIX.length);
  if (encoded === '' || encoded.includes('/')) return undefined;
  try {
    return decodeURIComponent(encoded);
  } catch {
    return undefined;
  }
}

/** The whole file (200), bytes start..end inclusive (206), or none that exist (416). */
export type ByteRangeAnswer = { status: 200 | 206; start: number; end: number } | { status: 416 };

/**
 * A header that is missing, not in bytes, names several ranges or cannot be
 * read is ignored (the whole file), as the standard allows; a range wholly
 * past the end cannot be satisfied.
 */
export function answerByteRange(header: string | null, size: number): ByteRangeAnswer {
  const whole = { status: 200, start: 0, end: size - 1 } as const;
  const range = header === null ? null : /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!range || (range[1] === '' && range[2] === '')) return whole;
  if (range[1] === '') {
    const suffixLength = Number(range[2]);
    if (suffixLength === 0 || size === 0) return { status: 416 };
    return { status: 206, start: Math.max(0, size - suffixLength), end: size - 1 };
  }
  const start = Number(range[1]);
  const askedEnd = range[2] === '' ? Infinity : Number(range[2]);
  if (askedEnd < start) return whole;
  if (start >= size) return { status: 416 };
  return { status: 206, start, end: Math.min(askedEnd, size - 1) };
}
