// The messages between the page and the import worker: one file asked for,
// one answer, strictly one after the other.
import type { Track } from './track';

export interface ImportRequest {
  file: File;
  lyrics?: string;
  /** Store the file with the values from its name only (its tags broke the last worker). */
  skipTags: boolean;
  /** TagLib's module as the page compiled it, so the worker need not compile its own. */
  tagLibModule?: WebAssembly.Module;
}

export type ImportAnswer =
  | { kind: 'stored'; track: Track; tagsFailed: boolean; /** Picture pixels this worker has decoded so far. */ coverPixels: number }
  | { kind: 'failed'; message: string };
