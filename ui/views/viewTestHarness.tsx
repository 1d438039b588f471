// Helpers for component tests: the real library and player owners around a
// view, a probe that shows what the player was asked to play, and small
// track records. Only the imported-file store is replaced, by one in memory.
import type { ReactNode } from 'react';
import { usePlayer } from '../player/PlayerProvider';
import { LibraryProvider, useLibrary, type LibraryContextValue } from '../state/LibraryProvider';
import type { LocalAudioStore } from '../state/localAudioStore';
import { MemoryStorage } from '../state/memoryStorage';
import type { Playlist, Track } from '../state/track';

export function track(id: string, over: Partial<Track> = {}): Track {
  return { id, title: `Titel ${id}`, artist: `Artist ${id}`, thumb: `/thumbs/${id}.jpg`, ...over };
}

/**
 * A stored track the engine never sounds: its start only sets an error line,
 * so tests can see the queue without loading any player.
 */
export function silentTrack(id: string, over: Partial<Track> = {}): Track {
  return track(id, { source: 'audius', ...over });
}

export function memoryAudioStore(tracks: Track[]): LocalAudioStore {
  return {
    listLocalTracks: async () => tracks,
    readLocalTracks: async (ids) => tracks.filter((t) => ids.includes(t.id)),
    getLocalFile: async () => undefined,
    importAudioFiles: async () => [],
  };
}

export interface StoredLibrary {
  favs?: Track[];
  recent?: Track[];
  playlists?: Playlist[];
}

export function storageWith(library: StoredLibrary): MemoryStorage {
  const storage = new MemoryStorage();
  for (const [key, value] of Object.entries(library)) storage.setItem(key, JSON.stringify(value));
  return storage;
}

/** Shows the player's queue and index, so tests read what a click asked to play. */
export function PlayerProbe() {
  const { queue, index, shuffle } = usePlayer();
  return (
    <div data-testid="player-probe" data-shuffle={String(shuffle)}>
      {queue.length === 0 ? '' : `${queue.map((t) => t.id).join(',')}@${index}`}
    </div>
  );
}

export function WithLibrary({ children }: { children: (library: LibraryContextValue) => ReactNode }) {
  return <>{children(useLibrary())}</>;
}

export function Providers({ storage, offline = [], children }: { storage: Storage; offline?: Track[]; children: ReactNode }) {
  return (
    <LibraryProvider storage={storage} localAudioStore={memoryAudioStore(offline)}>
      {children}
      <PlayerProbe />
    </LibraryProvider>
  );
}
