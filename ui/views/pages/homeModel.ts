// What the start page shows, derived from the library state: the playable
// history, the feature track, the artist to recommend more of, the picks of a
// recommendation answer, and the shortcut tiles.
import { videoThumbnailUrl } from '../../catalog/youtubeIds';
import type { Track } from '../../state/track';
import type { Route } from '../shell/route';
import { artistNamesOf, normalizeArtistName } from '../artistNames';

function fallbackTrack(id: string, title: string, artist: string): Track {
  return { id, title, artist, thumb: videoThumbnailUrl(id) };
}

/** Well-known music videos shown while there is nothing of the user's own to build on. */
export const FALLBACK_TRACKS: readonly Track[] = [
  fallbackTrack('JGwWNGJdvx8', 'Shape of You', 'Ed Sheeran'),
  fallbackTrack('YQHsXMglC9A', 'Hello', 'Adele'),
  fallbackTrack('OPf0YbXqDm0', 'Uptown Funk', 'Mark Ronson feat. Bruno Mars'),
  fallbackTrack('kJQP7kiw5Fk', 'Despacito', 'Luis Fonsi feat. Daddy Yankee'),
  fallbackTrack('9bZkp7q19f0', 'Gangnam Style', 'PSY'),
  fallbackTrack('dQw4w9WgXcQ', 'Never Gonna Give You Up', 'Rick Astley'),
];

export const MAX_PICKS = 6;
export const COLLECTION_CARDS = 8;
export const RECENT_ROWS = 6;

/** Sources of earlier versions whose stored tracks can no longer play. */
const RETIRED_SOURCES = new Set(['audius', 'commons']);

export function playableHistory(recent: readonly Track[]): Track[] {
  return recent.filter((track) => !RETIRED_SOURCES.has(track.source ?? ''));
}

export function featureTrack(history: readonly Track[]): Track {
  return history[0] ?? FALLBACK_TRACKS[0];
}

/** The first artist name of the history, then of the favourites; placeholders such as "Lokale Datei" name none. */
export function seedArtist(recent: readonly Track[], favs: readonly Track[]): string | undefined {
  for (const track of [...recent, ...favs]) {
    const [first] = artistNamesOf(track);
    if (first !== undefined) return first;
  }
  return undefined;
}

/** Tracks of the answer by the seed artist that were never heard, at most six. */
export function recommendationPicks(answer: readonly Track[], seed: string, recent: readonly Track[]): Track[] {
  const heard = new Set(recent.map((track) => track.id));
  const wanted = normalizeArtistName(seed);
  return answer
    .filter((track) => !heard.has(track.id))
    .filter((track) => artistNamesOf(track).some((name) => normalizeArtistName(name) === wanted))
    .slice(0, MAX_PICKS);
}

export interface RecommendationAnswer {
  seed: string;
  tracks: Track[];
}

export interface Recommendations {
  heading: string;
  tracks: readonly Track[];
}

/** The picks under "Mehr von …" when the kept answer is for the current seed and has any; the fallback list otherwise. */
export function recommendations(answer: RecommendationAnswer | null, seed: string | undefined, recent: readonly Track[]): Recommendations {
  const picks = answer && seed !== undefined && answer.seed === seed ? recommendationPicks(answer.tracks, seed, recent) : [];
  return picks.length > 0 ? { heading: `Mehr von ${seed}`, tracks: picks } : { heading: 'Empfehlungen', tracks: FALLBACK_TRACKS };
}

export type ShortcutIcon = 'heart' | 'clock' | 'chart-bar' | 'list';

export interface Shortcut {
  caption: string;
  icon: ShortcutIcon;
  route: Route;
}

export function homeShortcuts(dataApiKeyStored: boolean): Shortcut[] {
  return [
    { caption: 'Lieblingssongs', icon: 'heart', route: { name: 'list', kind: 'fav' } },
    { caption: 'Zuletzt gehört', icon: 'clock', route: { name: 'list', kind: 'recent' } },
    ...(dataApiKeyStored ? [{ caption: 'Charts', icon: 'chart-bar' as const, route: { name: 'list', kind: 'charts' } as Route }] : []),
    { caption: 'Playlists', icon: 'list', route: { name: 'library' } },
  ];
}
