// The small square cover of an imported file, drawn from its first embedded
// picture with the webview's own image decoder and JPEG encoder.
import { FALLBACK_THUMB } from './track';
import { COVER_JPEG_QUALITY, COVER_SIDE_PX, COVER_TYPES, centredSquare } from './localTrackRules';

/** A data URL of the 256 × 256 JPEG cover, or the fallback for a picture type we do not decode; rejects when decoding fails. */
export async function makeCoverThumbnail(bytes: Uint8Array, mediaType: string): Promise<string> {
  if (!COVER_TYPES.includes(mediaType)) return FALLBACK_THUMB;
  const image = await createImageBitmap(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mediaType }));
  try {
    const { x, y, side } = centredSquare(image.width, image.height);
    const canvas = document.createElement('canvas');
    canvas.width = COVER_SIDE_PX;
    canvas.height = COVER_SIDE_PX;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2D canvas');
    context.drawImage(image, x, y, side, side, 0, 0, COVER_SIDE_PX, COVER_SIDE_PX);
    return canvas.toDataURL('image/jpeg', COVER_JPEG_QUALITY);
  } finally {
    image.close();
  }
}
