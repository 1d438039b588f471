// Stored library lists are JSON that anyone with access to the profile can
// edit, and older versions may have left odd entries. Every view relies on a
// list being a list and on a track having text `id`, `title` and `artist`, so
// a value of another shape would take the whole page down. These guards keep
// what is usable and drop what no view could show anyway.
import type { Playlist, Track } from './track';

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function isUsableTrack(value: unknown): value is Track {
  return (
    isRecord(value) &&
    typeof value.id === 'string' &&
    typeof value.title === 'string' &&
    typeof value.artist === 'string'
  );
}

/** The usable tracks of a stored list; anything but a list reads as the empty list. */
export function usableTracks(value: unknown): Track[] {
  if (!Array.isArray(value)) return [];
  return value.every(isUsableTrack) ? value : value.filter(isUsableTrack);
}

export function usablePlaylists(value: unknown): Playlist[] {
  if (!Array.isArray(value)) return [];
  const usable = (p: unknown): p is Playlist =>
    isRecord(p) && typeof p.id === 'string' && typeof p.name === 'string' && Array.isArray(p.tracks);
  return value.filter(usable).map((p) => {
    const tracks: unknown[] = p.tracks;
    return tracks.every(isUsableTrack) ? p : { ...p, tracks: tracks.filter(isUsableTrack) };
  });
}

export function usableRegion(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}
