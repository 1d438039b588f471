// Reading a file whole through its stream: the same bytes as arrayBuffer()
// for every size, a stream that brings more or less than the size said, and
// a read that fails.
import { describe, expect, it } from 'vitest';
import { readWholeFile } from './wholeFile';

/** A blob whose stream hands out `chunks` although it claims `size`. */
function blobClaiming(size: number, chunks: Uint8Array[], failAfter = Infinity): Blob {
  let at = 0;
  return {
    size,
    stream: () =>
      new ReadableStream<Uint8Array>({
        pull(controller) {
          if (at >= failAfter) return controller.error(new DOMException('gone', 'NotReadableError'));
          if (at === chunks.length) return controller.close();
          controller.enqueue(chunks[at++]);
        },
      }),
  } as unknown as Blob;
}

const bytes = (length: number, seed = 1) => Uint8Array.from({ length }, (_, i) => (i * 31 + seed) & 0xff);

describe('reading a whole file', () => {
  it.each([0, 1, 65_536, 3 * 1024 * 1024 + 7])('gives the same %i bytes as arrayBuffer()', async (length) => {
    const file = new File([bytes(length).slice(0, Math.floor(length / 2)), bytes(length).slice(Math.floor(length / 2))], 'a.mp3');
    const read = Buffer.from(await readWholeFile(file));
    expect(read.length).toBe(length);
    expect(read.equals(Buffer.from(await file.arrayBuffer()))).toBe(true);
  });

  it('keeps every byte of a stream longer or shorter than the size it claimed', async () => {
    const [a, b, c] = [bytes(5, 1), bytes(7, 2), bytes(3, 3)];
    expect(new Uint8Array(await readWholeFile(blobClaiming(6, [a, b, c])))).toEqual(Uint8Array.from([...a, ...b, ...c]));
    expect(new Uint8Array(await readWholeFile(blobClaiming(100, [a, b])))).toEqual(Uint8Array.from([...a, ...b]));
  });

  it('rejects when the file cannot be read to its end', async () => {
    await expect(readWholeFile(blobClaiming(12, [bytes(5), bytes(7)], 1))).rejects.toMatchObject({ name: 'NotReadableError' });
  });
});
