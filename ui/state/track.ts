// The record every part of the UI passes around for one playable item.
// Identity is `id` alone. Optional fields are absent, never null.

export type TrackKind = 'song' | 'video';

export interface TrackCredits {
  url: string;
  license: string;
}

export interface Track {
  id: string;
  title: string;
  artist: string;
  artists?: string[];
  album?: string;
  thumb: string;
  kind?: TrackKind;
  video?: boolean;
  /** Absent for YouTube tracks; "local", "commons" or "audius" otherwise. */
  source?: string;
  /** Only with source "commons". */
  stream?: string;
  credits?: TrackCredits;
}

export interface Playlist {
  id: string;
  name: string;
  tracks: Track[];
}

/** The program's own icon, shown wherever a track has no artwork. */
export const FALLBACK_THUMB = '/favicon.svg';
