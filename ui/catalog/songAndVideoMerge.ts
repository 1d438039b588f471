import type { Track, TrackKind } from '../state/track';
import type { MusicListItem } from './readMusicListItem';
import type { MusicShelf } from './readMusicSearchAnswer';
import { isVideoId, videoThumbnailUrl } from './youtubeIds';

// Merges the answers of the song search and the video search into one list:
// every song first, then the videos not already among them. A song that is
// also a video is marked so the player can show its picture.

/** The names shown for an entry: its artists list, else its authors list; null when it has neither. */
function namesOf(entry: MusicListItem): string[] | null {
  const names = entry.artists ?? entry.authors;
  return names ? names.filter((name) => name !== '') : null;
}

/** Shelves of a search that failed are given as null and contribute nothing. */
export function mergeSongsAndVideos(songShelves: MusicShelf[] | null, videoShelves: MusicShelf[] | null): Track[] {
  const tagged: Array<[TrackKind, MusicListItem]> = [];
  for (const shelf of songShelves ?? []) for (const entry of shelf.entries) tagged.push(['song', entry]);
  for (const shelf of videoShelves ?? []) for (const entry of shelf.entries) tagged.push(['video', entry]);

  const tracks: Track[] = [];
  const byId = new Map<string, Track>();
  for (const [tag, entry] of tagged) {
    const id = entry.id;
    if (id === undefined || !isVideoId(id) || !entry.title) continue;
    const known = byId.get(id);
    if (known) {
      if (tag === 'video') known.video = true;
      continue;
    }
    const names = namesOf(entry);
    const thumb = videoThumbnailUrl(id);
    const track: Track = names
      ? { id, title: entry.title, kind: tag, artists: names, artist: names.join(', '), thumb }
      : { id, title: entry.title, kind: tag, artist: '', thumb };
    tracks.push(track);
    byId.set(id, track);
  }
  return tracks;
}
