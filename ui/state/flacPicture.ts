// The picture block of the FLAC format, which Ogg Vorbis and Opus files carry
// base64-encoded in their "METADATA_BLOCK_PICTURE" comment. All numbers are
// 32-bit big-endian: picture type, media type length and text, description
// length and text, width, height, colour depth, palette size, data length
// and the picture's bytes.
import type { EmbeddedPicture } from './tagReader';

/** The picture of one block, or undefined when the block is cut off or claims more than it holds. */
export function readFlacPictureBlock(block: Uint8Array): EmbeddedPicture | undefined {
  const view = new DataView(block.buffer, block.byteOffset, block.byteLength);
  let at = 0;
  const u32 = (): number | undefined => {
    if (at + 4 > block.byteLength) return undefined;
    const value = view.getUint32(at);
    at += 4;
    return value;
  };
  const take = (length: number | undefined): Uint8Array | undefined => {
    if (length === undefined || length > block.byteLength - at) return undefined;
    const part = block.subarray(at, at + length);
    at += length;
    return part;
  };
  if (u32() === undefined) return undefined; // picture type: any is taken
  const mediaType = take(u32());
  if (!mediaType || take(u32()) === undefined) return undefined; // description
  at += 16; // width, height, depth, palette size
  if (at > block.byteLength) return undefined;
  const bytes = take(u32());
  if (!bytes) return undefined;
  return { bytes, mediaType: new TextDecoder('latin1').decode(mediaType) };
}

/** The picture of a "METADATA_BLOCK_PICTURE" comment value, or undefined when it is not valid base64 of a whole block. */
export function readPictureComment(base64: string): EmbeddedPicture | undefined {
  let binary: string;
  try {
    binary = atob(base64.replace(/\s+/g, ''));
  } catch {
    return undefined;
  }
  const block = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) block[i] = binary.charCodeAt(i);
  return readFlacPictureBlock(block);
}
