import type { Playlist, Track } from './track';

/** The version-1 sync document: the whole persisted library, fields in this order. */
export interface LibrarySnapshot {
  version: 1;
  favs: Track[];
  recent: Track[];
  playlists: Playlist[];
  region: string;
}
