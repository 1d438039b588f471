import {
  elementsOf,
  member,
  readText,
  readThumbnails,
  stringAt,
  type Json,
  type Text,
  type Thumbnail,
} from './readMusicElements';

// One entry of a YouTube Music list (`musicResponsiveListItemRenderer`) and
// what it stands for: a song, a video, an artist, an album and so on.

export type MusicItemKind =
  | 'album'
  | 'playlist'
  | 'artist'
  | 'library artist'
  | 'non-music track'
  | 'podcast show'
  | 'song'
  | 'video'
  | 'other';

export interface MusicListItem {
  kind: MusicItemKind;
  id?: string;
  title?: string;
  name?: string;
  /** Artist names of a song; present whenever its second column has runs. */
  artists?: string[];
  /** Channel names of a video, read like a song's artists. */
  authors?: string[];
  album?: string;
  /** Widest first. */
  thumbnails: Thumbnail[];
}

const NON_MUSIC_AUDIO_TRACK_PAGE = 'MUSIC_PAGE_TYPE_NON_MUSIC_AUDIO_TRACK_PAGE';
const PAGE_TYPE_PATH = ['browseEndpoint', 'browseEndpointContextSupportedConfigs', 'browseEndpointContextMusicConfig', 'pageType'];
const MUSIC_VIDEO_TYPE_PATH = [
  'watchEndpoint',
  'watchEndpointMusicSupportedConfigs',
  'watchEndpointMusicConfig',
  'musicVideoType',
];

/** Where a column's text leads: its own endpoint, else its title endpoint, else that of its first run. */
function columnLink(column: Text): Json {
  const own = member(column.raw, 'navigationEndpoint') ?? member(column.raw, 'titleNavigationEndpoint');
  if (own !== undefined) return own;
  const first = column.runs?.[0];
  return first && !first.emoji ? first.navigationEndpoint : undefined;
}

/** Texts of the runs of a column that link to a browse id with the given prefix. */
function linkedNames(column: Text | undefined, browsePrefix: string): string[] | undefined {
  if (!column?.runs || column.runs.length === 0) return undefined;
  return column.runs.filter((run) => run.browseId?.startsWith(browsePrefix)).map((run) => run.text);
}

function firstAlbum(column: Text | undefined): string | undefined {
  return column?.runs?.find((run) => run.browseId?.startsWith('MPR'))?.text;
}

/** Reads one list entry; an entry without any column cannot be read and gives null. */
export function readMusicListItem(data: Json): MusicListItem | null {
  const columns: Text[] = [];
  for (const element of elementsOf(member(data, 'flexColumns'))) {
    if (element.kind === 'MusicResponsiveListItemFlexColumn') columns.push(readText(member(element.data, 'text')));
  }
  if (columns.length === 0) return null;

  const endpoint = member(data, 'navigationEndpoint');
  let pageType = stringAt(endpoint, ...PAGE_TYPE_PATH);
  if (pageType === undefined) {
    const linksToNonMusicTrack = columns.some(
      (column) => stringAt(columnLink(column), ...PAGE_TYPE_PATH) === NON_MUSIC_AUDIO_TRACK_PAGE,
    );
    if (linksToNonMusicTrack) pageType = NON_MUSIC_AUDIO_TRACK_PAGE;
  }
  const browseId = stringAt(endpoint, 'browseEndpoint', 'browseId');
  const watchId = stringAt(endpoint, 'watchEndpoint', 'videoId');
  const playlistItemId = stringAt(data, 'playlistItemData', 'videoId');
  const thumbnails = readThumbnails(member(data, 'thumbnail', 'musicThumbnailRenderer', 'thumbnail'));
  const first = columns[0].text;

  switch (pageType) {
    case 'MUSIC_PAGE_TYPE_ALBUM':
      return { kind: 'album', id: browseId, title: first, thumbnails };
    case 'MUSIC_PAGE_TYPE_PLAYLIST':
      return { kind: 'playlist', id: browseId, title: first, thumbnails };
    case 'MUSIC_PAGE_TYPE_ARTIST':
    case 'MUSIC_PAGE_TYPE_USER_CHANNEL':
      return { kind: 'artist', id: browseId, name: first, thumbnails };
    case 'MUSIC_PAGE_TYPE_LIBRARY_ARTIST':
      return { kind: 'library artist', name: first, thumbnails };
    case NON_MUSIC_AUDIO_TRACK_PAGE:
      return { kind: 'non-music track', id: playlistItemId ?? watchId, title: first, thumbnails };
    case 'MUSIC_PAGE_TYPE_PODCAST_SHOW_DETAIL_PAGE':
      return { kind: 'podcast show', id: browseId, title: first, thumbnails };
  }

  if (columns.length >= 2) {
    const videoType = stringAt(columns[0].runs?.[0]?.navigationEndpoint, ...MUSIC_VIDEO_TYPE_PATH);
    if (videoType === 'MUSIC_VIDEO_TYPE_ATV') {
      const item: MusicListItem = { kind: 'song', id: playlistItemId ?? watchId, title: first, thumbnails };
      const artists = linkedNames(columns[1], 'UC');
      if (artists) item.artists = artists;
      const album = firstAlbum(columns[1]) ?? firstAlbum(columns[2]);
      if (album !== undefined) item.album = album;
      return item;
    }
    if (videoType === 'MUSIC_VIDEO_TYPE_UGC' || videoType === 'MUSIC_VIDEO_TYPE_OMV') {
      const item: MusicListItem = { kind: 'video', id: playlistItemId, title: first, thumbnails };
      const authors = linkedNames(columns[1], 'UC');
      if (authors) item.authors = authors;
      return item;
    }
  }
  return { kind: 'other', title: first, thumbnails };
}

/** The list entries among `list`, read; other elements and unreadable entries are left out. */
export function readListItems(list: Json): MusicListItem[] {
  const items: MusicListItem[] = [];
  for (const element of elementsOf(list)) {
    if (element.kind !== 'MusicResponsiveListItem') continue;
    const item = readMusicListItem(element.data);
    if (item) items.push(item);
  }
  return items;
}
