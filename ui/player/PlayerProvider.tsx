// Owns the player engine for the life of the UI and hands it to the views.
import { useEffect, useLayoutEffect, useState, type ReactNode } from 'react';
import type { Track } from '../state/track';
import { connectDesktopMediaControls } from './desktopMediaControlsConnection';
import { PlayerEngine } from './playerEngine';
import { PlayerEngineContext } from './usePlayer';
import { pageYouTubeAdapter } from './youtubeAdapter';

export interface PlayerProviderProps {
  /** Called when a track starts, exactly as the engine's report rule says. */
  onTrackStart: (track: Track) => void;
  /** The file of an imported track, or undefined when the offline store has none. */
  getLocalFile?: (id: string) => Promise<Blob | undefined>;
  children?: ReactNode;
}

export function PlayerProvider({ onTrackStart, getLocalFile, children }: PlayerProviderProps) {
  const [engine] = useState(() => new PlayerEngine({ onTrackStart, getLocalFile }, { youtube: pageYouTubeAdapter() }));
  useLayoutEffect(() => {
    engine.setCallbacks({ onTrackStart, getLocalFile });
  }, [engine, onTrackStart, getLocalFile]);
  useEffect(() => engine.connect(), [engine]);
  useEffect(() => connectDesktopMediaControls(engine), [engine]);
  return <PlayerEngineContext.Provider value={engine}>{children}</PlayerEngineContext.Provider>;
}

export { usePlayer, usePlayerProgress, usePlayerProgressReader, usePlayerProgressSelector } from './usePlayer';
export type { Player, PlayerControls, PlayerOperations, PlayerProgress, PlayerState, RepeatMode } from './playerTypes';
