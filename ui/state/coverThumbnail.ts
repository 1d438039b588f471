// The small square cover of an imported file, drawn from its first embedded
// picture with the webview's own image decoder and JPEG encoder: on an
// OffscreenCanvas where there is one (the import worker), else on a canvas of
// the page.
import { FALLBACK_THUMB } from './track';
import { COVER_JPEG_QUALITY, COVER_SIDE_PX, COVER_TYPES, centredSquare } from './localTrackRules';

type Canvas2D = OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D;

// One canvas for every cover a worker makes: the engine keeps memory behind
// for each OffscreenCanvas that has been encoded, even after the worker has
// ended, so a canvas per file made an import of thousands of covers grow the
// web process by about 100 KiB a file for good.
let workerCanvas: OffscreenCanvas | null = null;

async function drawnToJpegDataUrl(draw: (context: Canvas2D) => void): Promise<string> {
  if (typeof document === 'undefined') {
    workerCanvas ??= new OffscreenCanvas(COVER_SIDE_PX, COVER_SIDE_PX);
    const canvas = workerCanvas;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2D canvas');
    // Transparent as a new canvas is, so a cover with transparent parts comes out as it would on one.
    context.clearRect(0, 0, COVER_SIDE_PX, COVER_SIDE_PX);
    draw(context);
    const jpeg = await canvas.convertToBlob({ type: 'image/jpeg', quality: COVER_JPEG_QUALITY });
    return `data:image/jpeg;base64,${base64Of(new Uint8Array(await jpeg.arrayBuffer()))}`;
  }
  const canvas = document.createElement('canvas');
  canvas.width = COVER_SIDE_PX;
  canvas.height = COVER_SIDE_PX;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no 2D canvas');
  draw(context);
  return canvas.toDataURL('image/jpeg', COVER_JPEG_QUALITY);
}

function base64Of(bytes: Uint8Array): string {
  let binary = '';
  const CHUNK = 0x8000;
  for (let at = 0; at < bytes.length; at += CHUNK) binary += String.fromCharCode(...bytes.subarray(at, at + CHUNK));
  return btoa(binary);
}

let decodedPixels = 0;

/**
 * Pixels of every picture this thread has decoded for covers: the import
 * worker is replaced once this passes a budget, as its decoded pictures may
 * stay in its thread's heap until the thread ends.
 */
export function decodedCoverPixels(): number {
  return decodedPixels;
}

/** A data URL of the 256 × 256 JPEG cover, or the fallback for a picture type we do not decode; rejects when decoding fails. */
export async function makeCoverThumbnail(bytes: Uint8Array, mediaType: string): Promise<string> {
  if (!COVER_TYPES.includes(mediaType)) return FALLBACK_THUMB;
  const image = await createImageBitmap(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mediaType }));
  decodedPixels += image.width * image.height;
  try {
    const { x, y, side } = centredSquare(image.width, image.height);
    return await drawnToJpegDataUrl((context) => context.drawImage(image, x, y, side, side, 0, 0, COVER_SIDE_PX, COVER_SIDE_PX));
  } finally {
    image.close();
  }
}
