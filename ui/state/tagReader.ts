// Title, artist, album, first picture and the other tag fields of an imported
// file, read by TagLib (taglib-wasm). The library and its WebAssembly are
// fetched on the first import only, so start-up never waits for them.
import type { TagLib } from 'taglib-wasm';
import type { FileTags } from './localTrackRules';

export interface EmbeddedPicture {
  bytes: Uint8Array;
  mediaType: string;
}

export interface ReadTags extends FileTags {
  picture?: EmbeddedPicture;
  /** Every further field as [name, value], for the gain tags. */
  fields?: [string, string][];
}

export type TagReader = (bytes: Uint8Array) => Promise<ReadTags>;

let tagLib: Promise<TagLib> | null = null;
let givenModule: WebAssembly.Module | null = null;

/** TagLib's module compiled elsewhere (the page), used instead of compiling it here when TagLib is first loaded. */
export function useCompiledTagLib(module: WebAssembly.Module): void {
  givenModule ??= module;
}

/**
 * TagLib's loader compiles its module itself and offers no hook for a
 * compiled one, so while it loads, instantiating from its bytes or its
 * address instantiates the given module instead. Only this thread's
 * global is touched, and only for the load.
 */
async function initializeWith(module: WebAssembly.Module | null, initialize: () => Promise<TagLib>): Promise<TagLib> {
  if (!module) return initialize();
  const wasm = WebAssembly as { instantiate: unknown; instantiateStreaming: unknown };
  const { instantiate, instantiateStreaming } = wasm;
  const fromModule = async (imports?: WebAssembly.Imports) => ({ module, instance: await WebAssembly.instantiate(module, imports) });
  wasm.instantiateStreaming = (_source: unknown, imports?: WebAssembly.Imports) => fromModule(imports);
  wasm.instantiate = (source: unknown, imports?: WebAssembly.Imports) =>
    source instanceof WebAssembly.Module ? (instantiate as typeof WebAssembly.instantiate)(source, imports) : fromModule(imports);
  try {
    return await initialize();
  } finally {
    wasm.instantiate = instantiate;
    wasm.instantiateStreaming = instantiateStreaming;
  }
}

function loadTagLib(): Promise<TagLib> {
  tagLib ??= import('taglib-wasm').then(({ TagLib }) => initializeWith(givenModule, () => TagLib.initialize({ forceWasmType: 'emscripten' })));
  // A failed set-up is tried again on the next file instead of for good.
  tagLib.catch(() => (tagLib = null));
  return tagLib;
}

/** Reads the tags of the whole file; the playing time is never asked for, so TagLib does not scan the audio. */
export const readTagsWithTagLib: TagReader = async (bytes) => {
  const reader = await loadTagLib();
  const file = await reader.open(bytes, { partial: false });
  try {
    const tag = file.tag();
    const first = file.getPictures()[0];
    const fields: [string, string][] = [];
    for (const [name, values] of Object.entries(file.properties())) {
      for (const value of values ?? []) fields.push([name, value]);
    }
    return {
      title: tag.title,
      artist: tag.artist,
      album: tag.album,
      fields,
      ...(first ? { picture: { bytes: first.data, mediaType: first.mimeType } } : {}),
    };
  } finally {
    file.dispose();
  }
};
