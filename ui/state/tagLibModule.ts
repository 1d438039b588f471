// TagLib's WebAssembly, compiled once per batch in the page and handed to
// every import worker of it: each batch and each file whose tags failed gets
// a fresh worker, and compiling the module anew in each of them would cost
// every worker the same fixed time. A compiled module can be posted to a
// worker; instantiating it there is quick. Between batches the page lets go
// of it: the web process keeps the compiled code for as long as the page
// holds the module (about 8 MiB of its own memory in WebKitGTK 2.50), and
// compiling it again for the next batch takes a fraction of a second off the
// page's thread.
import tagLibWasmUrl from '../../node_modules/taglib-wasm/dist/taglib-web.wasm?url';

export interface CompiledTagLib {
  /** The compiled module, or null where it cannot be had (the worker then compiles its own). */
  module(): Promise<WebAssembly.Module | null>;
  /**
   * Lets go of the module at the end of a batch; the next `module()` compiles
   * it again (a batch running beside the ended one then compiles it once more).
   */
  release(): void;
}

let compiled: Promise<WebAssembly.Module | null> | null = null;

export const pageCompiledTagLib: CompiledTagLib = {
  module() {
    compiled ??= WebAssembly.compileStreaming(fetch(tagLibWasmUrl)).catch(() => {
      // Tried again with the next file.
      compiled = null;
      return null;
    });
    return compiled;
  },
  release() {
    compiled = null;
  },
};
