// Reads the length of a stored MP3 file from its first few kilobytes (the
// ID3v2 tag, however large its cover, is skipped, not read).
import { FIRST_FRAME_WINDOW_BYTES, ID3V2_HEADER_BYTES, id3v2TagBytes, mp3LengthSeconds } from './mp3Length';

const MP3_TYPES = new Set(['audio/mpeg', 'audio/mp3', 'audio/mpeg3', 'audio/x-mpeg-3']);

function isMp3(file: Blob): boolean {
  if (MP3_TYPES.has(file.type.toLowerCase())) return true;
  const name = (file as Partial<File>).name;
  return typeof name === 'string' && /\.mp3$/i.test(name);
}

async function bytesOf(file: Blob, start: number, end: number): Promise<Uint8Array> {
  return new Uint8Array(await file.slice(start, end).arrayBuffer());
}

/** The file's playing time in seconds, or undefined for a file that is no MP3 or whose length its start does not tell. */
export async function storedFileLengthSeconds(file: Blob): Promise<number | undefined> {
  if (!isMp3(file)) return undefined;
  const tagBytes = id3v2TagBytes(await bytesOf(file, 0, ID3V2_HEADER_BYTES));
  if (tagBytes >= file.size) return undefined;
  return mp3LengthSeconds(await bytesOf(file, tagBytes, tagBytes + FIRST_FRAME_WINDOW_BYTES), file.size - tagBytes);
}
