// TagLib's WebAssembly, compiled once in the page and handed to every import
// worker: each batch and each file whose tags failed gets a fresh worker, and
// compiling the module anew in each of them would cost every batch the same
// fixed time. A compiled module can be posted to a worker; instantiating it
// there is quick.
import tagLibWasmUrl from '../../node_modules/taglib-wasm/dist/taglib-web.wasm?url';

let compiled: Promise<WebAssembly.Module | null> | null = null;

/** The compiled module, or null where it cannot be had (the worker then compiles its own). */
export function compiledTagLibModule(): Promise<WebAssembly.Module | null> {
  compiled ??= WebAssembly.compileStreaming(fetch(tagLibWasmUrl)).catch(() => {
    // Tried again with the next batch.
    compiled = null;
    return null;
  });
  return compiled;
}
