// Placeholder: the player engine replaces this file. The props are the
// contract the library state relies on.
import type { ReactNode } from 'react';
import type { Track } from '../state/track';

export interface PlayerProviderProps {
  /** Called when a track starts, exactly as the engine's report rule says. */
  onTrackStart: (track: Track) => void;
  /** The file of an imported track, or undefined when the offline store has none. */
  getLocalFile?: (id: string) => Promise<Blob | undefined>;
  children?: ReactNode;
}

export function PlayerProvider({ children }: PlayerProviderProps) {
  return <>{children}</>;
}
