// Owns the player engine for the life of the UI and hands it to the views.
import { useEffect, useLayoutEffect, useState, type ReactNode } from 'react';
import type { Track } from '../state/track';
import { connectDesktopMediaControls } from './desktopMediaControlsConnection';
import { browserLocalStorage } from '../state/webStorage';
import { withOfflineCovers } from './playbackSession';
import { connectPlaybackSessionStore, readStoredSession } from './playbackSessionStore';
import { PlayerEngine } from './playerEngine';
import { SleepTimer, type SleepTimerDurations } from './sleepTimer';
import { PlayerEngineContext } from './usePlayer';
import { SleepTimerContext } from './useSleepTimer';
import { pageYouTubeAdapter } from './youtubeAdapter';

export interface PlayerProviderProps {
  /** Called when a track starts, exactly as the engine's report rule says. */
  onTrackStart: (track: Track) => void;
  /** The file of an imported track, or undefined when the offline store has none. */
  getLocalFile?: (id: string) => Promise<Blob | undefined>;
  /** Shorter sleep-timer minutes and fade for test pages; the program uses the real ones. */
  sleepTimerDurations?: SleepTimerDurations;
  /** The imported tracks with their covers, which the stored queue does not keep. */
  offline?: readonly Track[];
  children?: ReactNode;
}

export function PlayerProvider({ onTrackStart, getLocalFile, offline, sleepTimerDurations, children }: PlayerProviderProps) {
  const [engine] = useState(() => {
    const created = new PlayerEngine({ onTrackStart, getLocalFile }, { youtube: pageYouTubeAdapter() });
    // Before the first render, so the views show the restored queue from the start.
    created.restoreSession(readStoredSession(browserLocalStorage()));
    return created;
  });
  const [sleepTimer] = useState(() => new SleepTimer(engine, sleepTimerDurations));
  useEffect(() => () => sleepTimer.cancel(), [sleepTimer]);
  useLayoutEffect(() => {
    engine.setCallbacks({ onTrackStart, getLocalFile });
  }, [engine, onTrackStart, getLocalFile]);
  useEffect(() => engine.connect(), [engine]);
  useEffect(() => connectDesktopMediaControls(engine), [engine]);
  useEffect(() => connectPlaybackSessionStore(engine, browserLocalStorage(), window), [engine]);
  useEffect(() => {
    if (offline && offline.length > 0) engine.refreshQueuedTracks((queue) => withOfflineCovers(queue, offline));
  }, [engine, offline]);
  return (
    <PlayerEngineContext.Provider value={engine}>
      <SleepTimerContext.Provider value={sleepTimer}>{children}</SleepTimerContext.Provider>
    </PlayerEngineContext.Provider>
  );
}

export { usePlayer, usePlayerProgress, usePlayerProgressSelector } from './usePlayer';
export type { Player, PlayerControls, PlayerOperations, PlayerProgress, PlayerState, RepeatMode } from './playerTypes';
