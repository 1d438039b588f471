// Owns the player engine for the life of the UI and hands it to the views.
import { useEffect, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import type { Track } from '../state/track';
import { connectDesktopMediaControls } from './desktopMediaControlsConnection';
import { connectPageListenBrainz } from './listenBrainzConnection';
import { connectPlaybackMemoryGiveBack } from './playbackMemoryConnection';
import { EVEN_LOUDNESS } from '../state/storageKeys';
import { browserTrackLyricsStore, noTrackLyricsStore, type ReplayGain } from '../state/trackLyricsStoreIdb';
import { usePersistentValue } from '../state/usePersistentValue';
import { browserLocalStorage } from '../state/webStorage';
import { withOfflineCovers } from './playbackSession';
import { connectPlaybackSessionStore, readStoredSession } from './playbackSessionStore';
import { pageStoredMediaServer } from './storedMediaServer';
import { PlayerEngine } from './playerEngine';
import { shellTestSettings } from '../shell/testSettings';
import { SLEEP_TIMER_DURATIONS, SleepTimer, type SleepTimerDurations } from './sleepTimer';
import { LoudnessLevelingContext } from './useLoudnessLeveling';
import { PlayerEngineContext } from './usePlayer';
import { SleepTimerContext } from './useSleepTimer';
import { pageYouTubeAdapter } from './youtubeAdapter';

export interface PlayerProviderProps {
  /** Called when a track starts, exactly as the engine's report rule says. */
  onTrackStart: (track: Track) => void;
  /** The file of an imported track, or undefined when the offline store has none. */
  getLocalFile?: (id: string) => Promise<Blob | undefined>;
  /** The ReplayGain values kept with an imported file; by default from the offline database. */
  getReplayGain?: (id: string) => Promise<ReplayGain | undefined>;
  /** Shorter sleep-timer minutes and fade for test pages; the program uses the real ones, unless a test build's shell gives others. */
  sleepTimerDurations?: SleepTimerDurations;
  /** The imported tracks with their covers, which the stored queue does not keep. */
  offline?: readonly Track[];
  children?: ReactNode;
}

/** A test build of the program may shorten the minutes and the fade; otherwise the real ones. */
function testBuildSleepDurations(): SleepTimerDurations {
  const { sleepMinuteMs, sleepFadeMs } = shellTestSettings();
  return { minuteMs: sleepMinuteMs ?? SLEEP_TIMER_DURATIONS.minuteMs, fadeMs: sleepFadeMs ?? SLEEP_TIMER_DURATIONS.fadeMs };
}

const storedReplayGain = (id: string) => (browserTrackLyricsStore() ?? noTrackLyricsStore).replayGain(id);

export function PlayerProvider({ onTrackStart, getLocalFile, getReplayGain = storedReplayGain, offline, sleepTimerDurations, children }: PlayerProviderProps) {
  const [storedMedia] = useState(pageStoredMediaServer);
  const [engine] = useState(() => {
    const created = new PlayerEngine({ onTrackStart, getLocalFile, getReplayGain }, { youtube: pageYouTubeAdapter(), storedMediaUrl: storedMedia.urlFor });
    // Before the first render, so the views show the restored queue from the start.
    created.restoreSession(readStoredSession(browserLocalStorage()));
    return created;
  });
  const [sleepTimer] = useState(() => new SleepTimer(engine, sleepTimerDurations ?? testBuildSleepDurations()));
  useEffect(() => () => sleepTimer.cancel(), [sleepTimer]);
  useLayoutEffect(() => {
    engine.setCallbacks({ onTrackStart, getLocalFile, getReplayGain });
  }, [engine, onTrackStart, getLocalFile, getReplayGain]);
  const [evenLoudness, setEvenLoudness] = usePersistentValue(EVEN_LOUDNESS.key, EVEN_LOUDNESS.defaultValue, undefined, (stored) => stored === true);
  useLayoutEffect(() => engine.setLoudnessLeveling(evenLoudness), [engine, evenLoudness]);
  const loudnessSetting = useMemo(() => ({ on: evenLoudness, setOn: setEvenLoudness }), [evenLoudness, setEvenLoudness]);
  useEffect(() => engine.connect(), [engine]);
  // After the first frame: registering starts the worker, which the first paint need not wait for.
  useEffect(() => storedMedia.start(), [storedMedia]);
  useEffect(() => connectDesktopMediaControls(engine), [engine]);
  useEffect(() => connectPageListenBrainz(engine), [engine]);
  useEffect(() => connectPlaybackSessionStore(engine, browserLocalStorage(), window), [engine]);
  useEffect(() => connectPlaybackMemoryGiveBack(engine), [engine]);
  useEffect(() => {
    if (offline && offline.length > 0) engine.refreshQueuedTracks((queue) => withOfflineCovers(queue, offline));
  }, [engine, offline]);
  return (
    <PlayerEngineContext.Provider value={engine}>
      <SleepTimerContext.Provider value={sleepTimer}>
        <LoudnessLevelingContext.Provider value={loudnessSetting}>{children}</LoudnessLevelingContext.Provider>
      </SleepTimerContext.Provider>
    </PlayerEngineContext.Provider>
  );
}

export { usePlayer, usePlayerProgress, usePlayerProgressReader, usePlayerProgressSelector } from './usePlayer';
export type { Player, PlayerControls, PlayerOperations, PlayerProgress, PlayerState, RepeatMode } from './playerTypes';
