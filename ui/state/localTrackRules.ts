// The rules that turn an imported file into its track: which files are taken,
// the identity from the content digest, the title and artist from the name,
// the video flag, and the tags that win over the name. No I/O here.
import { FALLBACK_THUMB, type Track } from './track';

export const SUPPORTED_EXTENSIONS = ['.mp3', '.m4a', '.aac', '.wav', '.flac', '.ogg', '.opus', '.mp4', '.webm'] as const;

/** The artist of a file whose name and tags give none. */
export const UNKNOWN_ARTIST = 'Lokale Datei';

/** Empty files and files of other types are skipped without a word. */
export function isImportable(file: Pick<File, 'name' | 'size'>): boolean {
  if (file.size === 0) return false;
  const name = file.name.toLowerCase();
  return SUPPORTED_EXTENSIONS.some((extension) => name.endsWith(extension));
}

/** Files whose tags are Ogg comments (Opus or Vorbis). */
export function isOggFile(file: Pick<File, 'name'>): boolean {
  const name = file.name.toLowerCase();
  return name.endsWith('.ogg') || name.endsWith('.opus');
}

export const LYRICS_EXTENSION = '.lrc';

/** The file name without its last extension. */
export function baseName(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot >= 0 ? fileName.slice(0, dot) : fileName;
}

export interface FileWithLyrics<F> {
  file: F;
  /** The batch's ".lrc" file of the same base name (names compared as the file system gives them). */
  lyrics?: F;
}

/**
 * The batch without its ".lrc" files, each other file with the lyrics file of
 * its base name; a lyrics file without such a partner is dropped. Where two
 * lyrics files share a base name, the later one counts.
 */
export function pairLyricsFiles<F extends Pick<File, 'name'>>(files: readonly F[]): FileWithLyrics<F>[] {
  const lyricsByBase = new Map<string, F>();
  const others: F[] = [];
  for (const file of files) {
    if (file.name.toLowerCase().endsWith(LYRICS_EXTENSION)) lyricsByBase.set(baseName(file.name), file);
    else others.push(file);
  }
  return others.map((file) => {
    const lyrics = lyricsByBase.get(baseName(file.name));
    return lyrics ? { file, lyrics } : { file };
  });
}

export function localTrackId(digest: ArrayBuffer): string {
  let hex = '';
  for (const byte of new Uint8Array(digest)) hex += byte.toString(16).padStart(2, '0');
  return `local:${hex}`;
}

/** Title and artist from "Artist - Title.ext": split at the first " - ", both sides kept as they stand. */
export function titleAndArtistFromName(fileName: string): { title: string; artist: string } {
  const base = baseName(fileName);
  const split = base.indexOf(' - ');
  if (split < 0) return { title: base, artist: UNKNOWN_ARTIST };
  return { artist: base.slice(0, split), title: base.slice(split + 3) };
}

/** A file without a media type from the platform counts as audio unless its name ends in ".mp4". */
export function isVideoFile(file: Pick<File, 'name' | 'type'>): boolean {
  return file.type.startsWith('video/') || file.name.toLowerCase().endsWith('.mp4');
}

export function trackFromName(id: string, file: Pick<File, 'name' | 'type'>): Track {
  return { id, source: 'local', thumb: FALLBACK_THUMB, video: isVideoFile(file), ...titleAndArtistFromName(file.name) };
}

export interface FileTags {
  title?: string;
  artist?: string;
  album?: string;
}

/** Non-empty tag title and artist replace the name's; an album is taken whenever the tags have one. */
export function withTags(track: Track, tags: FileTags): Track {
  const next = { ...track };
  if (tags.title) next.title = tags.title;
  if (tags.artist) next.artist = tags.artist;
  if (tags.album !== undefined && tags.album !== '') next.album = tags.album;
  return next;
}

export const COVER_SIDE_PX = 256;
export const COVER_JPEG_QUALITY = 0.78;
export const COVER_TYPES: readonly string[] = ['image/jpeg', 'image/png', 'image/webp'];

/** The centred square of a picture, its corner on half pixels where the sides differ by an odd count. */
export function centredSquare(width: number, height: number): { x: number; y: number; side: number } {
  const side = Math.min(width, height);
  return { x: (width - side) / 2, y: (height - side) / 2, side };
}
