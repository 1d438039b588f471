import type { Track } from '../state/track';
import {
  findElements,
  isDroppedKind,
  member,
  narrowestUrl,
  readElement,
  readText,
  readThumbnails,
  stringAt,
  widestUrl,
  type Element,
  type Json,
} from './readMusicElements';
import { readListItems, type MusicListItem } from './readMusicListItem';
import type { ReadResult } from './readMusicSearchAnswer';
import { isVideoId, videoThumbnailUrl } from './youtubeIds';

// Reads an artist's channel page: header picture and description, its
// shelves and carousels, and where its complete song list lives.

export interface BrowseTarget {
  browseId: string;
  params?: string;
}

export interface ArtistPageAnswer {
  /** Widest header picture; absent for a plain header or one without a picture. */
  headerImage?: string;
  description?: string;
  /** Shelves in document order, then carousels in document order. */
  sections: Element[];
  /** The browse of the complete song list, when the page names one. */
  songList?: BrowseTarget;
}

const HEADER_KINDS = ['MusicImmersiveHeader', 'MusicVisualHeader', 'MusicHeader'];
const SECTION_KINDS = new Set(['MusicShelf', 'MusicCarouselShelf']);
const PLAYLIST_SHELF = new Set(['MusicPlaylistShelf']);

/**
 * Titles of the shelf that leads to the complete song list. Pages in English
 * have titled it "Top songs" and, in captures since 2024, "Songs".
 */
export const SONG_LIST_SHELF_TITLES: ReadonlySet<string> = new Set(['Top songs', 'Songs']);

function songListTarget(shelves: Element[]): BrowseTarget | undefined {
  const shelf = shelves.find((section) => SONG_LIST_SHELF_TITLES.has(readText(member(section.data, 'title')).text));
  if (!shelf) return undefined;
  const endpoint = member(shelf.data, 'bottomEndpoint', 'browseEndpoint');
  const browseId = stringAt(endpoint, 'browseId');
  if (browseId === undefined) return undefined;
  const params = stringAt(endpoint, 'params');
  return params ? { browseId, params } : { browseId };
}

export function readArtistPageAnswer(answer: Json): ReadResult<ArtistPageAnswer> {
  const page: ArtistPageAnswer = { sections: [] };
  const rawHeader = member(answer, 'header');
  const header = rawHeader === undefined ? undefined : readElement(rawHeader);
  // A promotion standing where the header would be is dropped unread, like anywhere else.
  if (rawHeader !== undefined && !(header && isDroppedKind(header.kind))) {
    if (!header || !HEADER_KINDS.includes(header.kind)) {
      return { ok: false, error: `Cannot cast ${header?.kind ?? ''} to one of ${HEADER_KINDS.join(', ')}` };
    }
    if (header.kind !== 'MusicHeader') {
      const image = widestUrl(readThumbnails(member(header.data, 'thumbnail', 'musicThumbnailRenderer', 'thumbnail')));
      if (image !== undefined) page.headerImage = image;
    }
    if (header.kind === 'MusicImmersiveHeader') {
      const description = readText(member(header.data, 'description')).text.trim();
      if (description !== '') page.description = description;
    }
  }
  const found = findElements(member(answer, 'contents'), SECTION_KINDS);
  const shelves = found.filter((section) => section.kind === 'MusicShelf');
  page.sections = [...shelves, ...found.filter((section) => section.kind === 'MusicCarouselShelf')];
  const songList = songListTarget(shelves);
  if (songList) page.songList = songList;
  return { ok: true, value: page };
}

/** Entries of the first playlist shelf of a song-list answer; null when it has none. */
export function readPlaylistShelfEntries(answer: Json): MusicListItem[] | null {
  const [shelf] = findElements(member(answer, 'contents'), PLAYLIST_SHELF, 1);
  return shelf ? readListItems(member(shelf.data, 'contents')) : null;
}

/** List entries of the page's own sections; carousel items of other kinds contribute nothing. */
export function sectionEntries(sections: Element[]): MusicListItem[] {
  return sections.flatMap((section) => readListItems(member(section.data, 'contents')));
}

/** Songs of the page; `artistName` stands in for entries that name no artist. */
export function artistPageTracks(entries: MusicListItem[], artistName: string): Track[] {
  const tracks: Track[] = [];
  for (const entry of entries) {
    const id = entry.id;
    if (id === undefined || !isVideoId(id) || !entry.title) continue;
    const names = entry.artists?.filter((name) => name !== '');
    tracks.push({
      id,
      title: entry.title,
      artist: names?.length ? names.join(', ') : artistName,
      ...(names ? { artists: names } : {}),
      ...(entry.album !== undefined ? { album: entry.album } : {}),
      kind: 'song',
      thumb: narrowestUrl(entry.thumbnails) ?? videoThumbnailUrl(id),
    });
  }
  return tracks;
}
