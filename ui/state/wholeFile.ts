// A file's bytes, read through its stream into one buffer of the file's size.
// In the webview this takes about half the time of `Blob.arrayBuffer()` for
// large files (64 MiB: 0.64 s against 1.2–1.4 s), and it holds the same one
// copy of the bytes once done.

/** All bytes of the blob; rejects as `arrayBuffer()` would when it cannot be read. */
export async function readWholeFile(file: Blob): Promise<ArrayBuffer> {
  let buffer = new Uint8Array(file.size);
  let length = 0;
  const reader = file.stream().getReader();
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      // A file that grew since it was chosen is read to its end, as arrayBuffer() would.
      if (length + value.byteLength > buffer.byteLength) {
        const grown = new Uint8Array(Math.max(buffer.byteLength * 2, length + value.byteLength));
        grown.set(buffer.subarray(0, length));
        buffer = grown;
      }
      buffer.set(value, length);
      length += value.byteLength;
    }
  } finally {
    reader.releaseLock();
  }
  return length === buffer.byteLength ? buffer.buffer : buffer.slice(0, length).buffer;
}
