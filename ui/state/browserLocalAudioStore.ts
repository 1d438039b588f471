// The webview's own store of imported files, its imports run by a worker.
import { makeCoverThumbnail } from './coverThumbnail';
import type { LocalAudioStore } from './localAudioStore';
import { createLocalAudioStore } from './localAudioStoreIdb';
import { workerFileImporter } from './importWorkerClient';
import { readTagsWithTagLib } from './tagReader';
import { pageCompiledTagLib } from './tagLibModule';

let browserStore: LocalAudioStore | null = null;

const createImportWorker = () => new Worker(new URL('./importWorker.ts', import.meta.url), { type: 'module', name: 'kelo-import' });

/** The webview's own store; none where the page has no IndexedDB. */
export function browserLocalAudioStore(): LocalAudioStore | undefined {
  if (typeof indexedDB === 'undefined') return undefined;
  browserStore ??= createLocalAudioStore({
    indexedDB,
    readTags: readTagsWithTagLib,
    makeCover: makeCoverThumbnail,
    digest: (bytes) => crypto.subtle.digest('SHA-256', bytes),
    ...(typeof Worker === 'undefined' ? {} : { startImport: () => workerFileImporter(createImportWorker, pageCompiledTagLib) }),
  });
  return browserStore;
}
