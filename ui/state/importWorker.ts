// The import worker: reads, hashes, tags and stores the files the page sends,
// one at a time, off the page's thread. TagLib's WebAssembly memory grows to
// the largest file it has read and never shrinks, so the page ends this
// worker after every batch and after any file whose tags failed.
import { decodedCoverPixels, makeCoverThumbnail } from './coverThumbnail';
import { heldDatabase } from './heldDatabase';
import type { ImportAnswer, ImportRequest } from './importWorkerProtocol';
import { importOneFile, type FileImportDeps } from './localFileImport';
import { readTagsWithTagLib, useCompiledTagLib } from './tagReader';

// TagLib's glue views its memory through a resizable buffer where the engine
// offers one, and then hands views of it to TextDecoder, which refuses them:
// every text of more than 16 bytes failed. Without the offer it uses the
// memory's plain buffer. Only this worker's own global is changed.
delete (WebAssembly.Memory.prototype as { toResizableBuffer?: unknown }).toResizableBuffer;

// The worker lives for one batch at most; its connection ends with it.
const database = heldDatabase(indexedDB);

const deps: FileImportDeps = {
  indexedDB,
  putRecord: (record) => database.put(record),
  readTags: readTagsWithTagLib,
  makeCover: makeCoverThumbnail,
  digest: (bytes) => crypto.subtle.digest('SHA-256', bytes),
};

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ImportRequest>) => void) | null;
  postMessage(answer: ImportAnswer): void;
};

scope.onmessage = (event) => {
  const { file, lyrics, skipTags, tagLibModule } = event.data;
  if (tagLibModule) useCompiledTagLib(tagLibModule);
  importOneFile(deps, file, lyrics, skipTags).then(
    ({ track, tagsFailed }) => scope.postMessage({ kind: 'stored', track, tagsFailed, coverPixels: decodedCoverPixels() }),
    (error: unknown) => scope.postMessage({ kind: 'failed', message: error instanceof Error ? `${error.name}: ${error.message}` : String(error) }),
  );
};
