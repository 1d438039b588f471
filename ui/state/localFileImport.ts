// One imported file, from its bytes to its stored record: the id from the
// SHA-256 of the bytes, the tags, the cover, the gain and the record in
// IndexedDB. The page runs it in the import worker (importWorker.ts); tests
// run it in place.
import { oggCommentPacket, readCommentPacket } from './oggComments';
import { readPictureComment } from './flacPicture';
import { isOggFile, localTrackId, trackFromName, withTags } from './localTrackRules';
import { putStoredAudio, type StoredAudio } from './localAudioStoreIdb';
import { replayGainFromFields, type ReplayGain } from './replayGain';
import type { ReadTags, TagReader } from './tagReader';
import { FALLBACK_THUMB, type Track } from './track';

export interface FileImportDeps {
  indexedDB: IDBFactory;
  readTags: TagReader;
  makeCover: (bytes: Uint8Array, mediaType: string) => Promise<string>;
  digest: (bytes: ArrayBuffer) => Promise<ArrayBuffer>;
  /** Where the record goes; a put of its own on `indexedDB` when not given. */
  putRecord?: (record: StoredAudio) => Promise<unknown>;
}

export interface ImportedFile {
  track: Track;
  /** The tag reader failed on this file (its state may be spoilt for the next one). */
  tagsFailed: boolean;
}

export interface FileDescription {
  track: Track;
  replayGain?: ReplayGain;
  tagsFailed: boolean;
}

const PICTURE_COMMENT = 'METADATA_BLOCK_PICTURE';

/**
 * What TagLib does not give for Ogg files, taken from their comment header:
 * the first picture comment, and the gain comments (TagLib's field names for
 * them differ by version).
 */
function withOggComments(file: Pick<File, 'name'>, bytes: Uint8Array, tags: ReadTags): ReadTags {
  if (!isOggFile(file)) return tags;
  const packet = oggCommentPacket(bytes);
  const comments = (packet && readCommentPacket(packet)) || [];
  let picture = tags.picture;
  for (const [name, value] of comments) {
    if (picture) break;
    if (name.toUpperCase() === PICTURE_COMMENT) picture = readPictureComment(value);
  }
  return { ...tags, fields: [...comments.filter(([name]) => name.toUpperCase() !== PICTURE_COMMENT), ...(tags.fields ?? [])], ...(picture ? { picture } : {}) };
}

/** The track of a file's bytes; unreadable tags or an undecodable cover leave the values from the name. */
export async function describeFile(deps: Omit<FileImportDeps, 'indexedDB'>, file: File, bytes: ArrayBuffer, skipTags = false): Promise<FileDescription> {
  const id = localTrackId(await deps.digest(bytes));
  let track = trackFromName(id, file);
  if (skipTags) return { track, tagsFailed: false };
  let tags: ReadTags;
  try {
    tags = withOggComments(file, new Uint8Array(bytes), await deps.readTags(new Uint8Array(bytes)));
  } catch {
    return { track, tagsFailed: true };
  }
  track = withTags(track, tags);
  if (tags.picture) {
    const { bytes: pictureBytes, mediaType } = tags.picture;
    track.thumb = await deps.makeCover(pictureBytes, mediaType).catch(() => FALLBACK_THUMB);
  }
  const replayGain = replayGainFromFields(tags.fields ?? []);
  return replayGain ? { track, replayGain, tagsFailed: false } : { track, tagsFailed: false };
}

/**
 * Reads, describes and stores one file; rejects when it cannot be read,
 * hashed or stored. The bytes live only for this call, so a batch never
 * holds more than one file.
 */
export async function importOneFile(deps: FileImportDeps, file: File, lyrics?: string, skipTags = false): Promise<ImportedFile> {
  const { track, replayGain, tagsFailed } = await describeFile(deps, file, await file.arrayBuffer(), skipTags);
  const record: StoredAudio = { track, file };
  if (lyrics !== undefined) record.lyrics = lyrics;
  if (replayGain) record.replayGain = replayGain;
  await (deps.putRecord ? deps.putRecord(record) : putStoredAudio(deps.indexedDB, record));
  return { track, tagsFailed };
}
