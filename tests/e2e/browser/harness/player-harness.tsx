// A page that holds nothing but the player engine, for driving it from
// browser tests: stored files come from an in-page map, track-start reports
// feed a history kept by the library's own rule, and the engine, its object
// URLs and its media element are reachable on `window.__harness`.
import { useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { PlayerProvider, usePlayer, usePlayerProgress, type PlayerControls, type PlayerProgress } from '../../../../ui/player/PlayerProvider';
import type { SleepTimer } from '../../../../ui/player/sleepTimer';
import { useSleepTimer } from '../../../../ui/player/useSleepTimer';
import { useLoudnessLeveling, type LoudnessLevelingSetting } from '../../../../ui/player/useLoudnessLeveling';
import type { ReplayGain } from '../../../../ui/state/trackLyricsStoreIdb';
import { recordTrackStart } from '../../../../ui/state/libraryOps';
import type { Track } from '../../../../ui/state/track';

export interface PlayerHarness {
  files: Map<string, Blob>;
  reports: string[];
  history: Track[];
  player: PlayerControls | null;
  progress: PlayerProgress;
  createdUrls: string[];
  revokedUrls: string[];
  /** Every media element the engine asked to play, latest last. */
  mediaElements: HTMLMediaElement[];
  /** The media control handlers installed right now, by action. */
  sessionHandlers: Partial<Record<MediaSessionAction, MediaSessionActionHandler>>;
  sleepTimer: SleepTimer | null;
  /** ReplayGain values by track id, as the offline database would give them. */
  gains: Map<string, ReplayGain>;
  loudness: LoudnessLevelingSetting | null;
  /** Every gain node made in the page, and every element routed into an audio graph. */
  gainNodes: GainNode[];
  routedElements: HTMLMediaElement[];
}

declare global {
  interface Window {
    __harness: PlayerHarness;
  }
}

const harness: PlayerHarness = {
  files: new Map(),
  reports: [],
  history: [],
  player: null,
  progress: { time: 0, duration: 0 },
  createdUrls: [],
  revokedUrls: [],
  mediaElements: [],
  sessionHandlers: {},
  sleepTimer: null,
  gains: new Map(),
  loudness: null,
  gainNodes: [],
  routedElements: [],
};
window.__harness = harness;

const createObjectURL = URL.createObjectURL.bind(URL);
const revokeObjectURL = URL.revokeObjectURL.bind(URL);
URL.createObjectURL = (object: Blob | MediaSource) => {
  const url = createObjectURL(object);
  harness.createdUrls.push(url);
  return url;
};
URL.revokeObjectURL = (url: string) => {
  harness.revokedUrls.push(url);
  revokeObjectURL(url);
};
const play = HTMLMediaElement.prototype.play;
HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
  if (!harness.mediaElements.includes(this)) harness.mediaElements.push(this);
  return play.call(this);
};

const createGain = AudioContext.prototype.createGain;
AudioContext.prototype.createGain = function (this: AudioContext) {
  const node = createGain.call(this);
  harness.gainNodes.push(node);
  return node;
};
const createMediaElementSource = AudioContext.prototype.createMediaElementSource;
AudioContext.prototype.createMediaElementSource = function (this: AudioContext, element: HTMLMediaElement) {
  harness.routedElements.push(element);
  return createMediaElementSource.call(this, element);
};

const setActionHandler = navigator.mediaSession.setActionHandler.bind(navigator.mediaSession);
navigator.mediaSession.setActionHandler = (action, handler) => {
  setActionHandler(action, handler);
  if (handler) harness.sessionHandlers[action] = handler;
  else delete harness.sessionHandlers[action];
};

function Expose() {
  const player = usePlayer();
  const progress = usePlayerProgress();
  harness.sleepTimer = useSleepTimer().timer;
  harness.loudness = useLoudnessLeveling();
  harness.player = player;
  harness.progress = progress;
  const { bindVideoSlot } = player;
  useEffect(() => {
    bindVideoSlot(document.getElementById('video-slot'));
    return () => bindVideoSlot(null);
  }, [bindVideoSlot]);
  return null;
}

function onTrackStart(track: Track) {
  harness.reports.push(track.id);
  harness.history = recordTrackStart(harness.history, track);
}

async function getLocalFile(id: string): Promise<Blob | undefined> {
  return harness.files.get(id);
}

/** Tests ask for short sleep-timer durations in the address: ?sleepMinuteMs=…&sleepFadeMs=… */
const params = new URLSearchParams(location.search);
const sleepTimerDurations = params.has('sleepMinuteMs')
  ? { minuteMs: Number(params.get('sleepMinuteMs')), fadeMs: Number(params.get('sleepFadeMs')) }
  : undefined;

createRoot(document.getElementById('root')!).render(
  <PlayerProvider
    onTrackStart={onTrackStart}
    getLocalFile={getLocalFile}
    getReplayGain={async (id) => harness.gains.get(id)}
    sleepTimerDurations={sleepTimerDurations}
  >
    <Expose />
  </PlayerProvider>,
);
