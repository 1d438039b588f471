// The page's side of the import worker: hands it one file at a time and ends
// it after a file whose tags failed, once it has decoded a budget of cover
// pixels, and when the batch is over, so the memory the tag reader and the
// picture decoder took goes with it. A worker that dies on a file is replaced,
// and the file is stored once more without its tags.
import type { FileImporter } from './localAudioStoreIdb';
import type { ImportAnswer, ImportRequest } from './importWorkerProtocol';
import type { Track } from './track';
import type { CompiledTagLib } from './tagLibModule';

export interface WorkerLike {
  onmessage: ((event: MessageEvent<ImportAnswer>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
  postMessage(request: ImportRequest): void;
  terminate(): void;
}

type Outcome = ImportAnswer | { kind: 'crashed' };

/**
 * Decoded picture pixels after which a worker is replaced. With the
 * allocator's defaults a worker's decoded pictures stayed in its thread's own
 * heap until the thread ended (64 M pixels are 256 MiB as RGBA); the shell
 * now starts the web processes with settings that hand them back when freed,
 * and the budget stays as a bound where those settings are missing. Every
 * ended worker leaves some memory behind in the engine, so it is not smaller.
 */
export const COVER_PIXEL_BUDGET = 64 * 1024 * 1024;

const NO_COMPILED_TAGLIB: CompiledTagLib = { module: async () => null, release: () => {} };

/**
 * `tagLib` gives TagLib's module compiled once for the batch's workers, and
 * is released when the batch is over; a worker asked without a module
 * compiles its own.
 */
export function workerFileImporter(createWorker: () => WorkerLike, tagLib: CompiledTagLib = NO_COMPILED_TAGLIB): FileImporter {
  let worker: WorkerLike | null = null;
  const end = () => {
    worker?.terminate();
    worker = null;
  };

  function ask(request: ImportRequest): Promise<Outcome> {
    worker ??= createWorker();
    const current = worker;
    return new Promise((resolve) => {
      const settle = (outcome: Outcome) => {
        current.onmessage = null;
        current.onerror = null;
        current.onmessageerror = null;
        resolve(outcome);
      };
      current.onmessage = (event) => settle(event.data);
      current.onerror = (event) => {
        event.preventDefault();
        settle({ kind: 'crashed' });
      };
      current.onmessageerror = () => settle({ kind: 'crashed' });
      current.postMessage(request);
    });
  }

  return {
    async importFile(file: File, lyrics?: string): Promise<Track> {
      const module = await tagLib.module();
      const request: ImportRequest = { file, skipTags: false, ...(lyrics === undefined ? {} : { lyrics }), ...(module ? { tagLibModule: module } : {}) };
      let outcome = await ask(request);
      if (outcome.kind === 'crashed') {
        end();
        outcome = await ask({ ...request, skipTags: true });
      }
      if (outcome.kind === 'crashed') {
        end();
        throw new Error('the import worker ended');
      }
      if (outcome.kind === 'failed') throw new Error(outcome.message);
      if (outcome.tagsFailed || outcome.coverPixels >= COVER_PIXEL_BUDGET) end();
      return outcome.track;
    },
    close() {
      end();
      tagLib.release();
    },
  };
}
