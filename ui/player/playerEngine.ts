// The player engine: queue, position, shuffle and repeat, the playing flag,
// the error line, and the two players that make sound (the embedded YouTube
// player and one media element). Framework-free; PlayerProvider hands it to
// the views and re-renders them through the two subscriptions below.
//
// Each track start has its own cancellation flag, set as soon as the next
// start begins or the engine ends; a cancelled start drops whatever it was
// waiting for (the stored file, the YouTube player, a play request).
import type { Track } from '../state/track';
import { nextRepeatMode, planAdvance, prevRestartsTrack, type RandomSource } from './advance';
import { LoudnessGraph } from './loudnessGraph';
import type { PlaybackSession } from './playbackSession';
import { levelingGainFactor } from './replayGain';
import type { ReplayGain } from '../state/trackLyricsStoreIdb';
import { commonsStreamUrl } from './commonsStreamUrl';
import { storedFileLengthSeconds } from './fileLength';
import { shownLengthSeconds } from './trackLength';
import { createMediaElement, failureDescription, isAutoplayRefusal, type MediaHandle, type MediaKind } from './mediaElement';
import { pageMediaSession, setMediaSessionPlaying, showInMediaSession } from './mediaSession';
import {
  AUDIUS_UNAVAILABLE,
  LOCAL_FILE_MISSING,
  MEDIA_FORMAT_FAILED,
  RESUME_FAILED,
  STREAM_REJECTED,
  STREAM_START_FAILED,
  TAP_TO_PLAY,
} from './playerMessages';
import type { PlayerControls, PlayerOperations, PlayerProgress, PlayerState } from './playerTypes';
import { isTrackStart } from './trackStartReport';
import type { YouTubeAdapter } from './youtubeAdapter';
import type { YouTubeEffect } from './youtubeEvents';

export const YOUTUBE_POSITION_POLL_MS = 500;
/** How often a fade to silence lowers the volume. */
export const FADE_STEP_MS = 100;

export interface PlayerCallbacks {
  onTrackStart: (track: Track) => void;
  /** The stored file of an imported track; absent without a local audio store. */
  getLocalFile?: (id: string) => Promise<Blob | undefined>;
  /** The ReplayGain values kept with an imported file, for even loudness. */
  getReplayGain?: (id: string) => Promise<ReplayGain | undefined>;
}

export interface PlayerEngineDeps {
  youtube: YouTubeAdapter;
  document?: Document;
  random?: RandomSource;
  mediaSession?: MediaSession | null;
  loudness?: LoudnessGraph;
  /** Where a worker serves the stored file of this track over the page's origin; undefined plays it through an object URL. */
  storedMediaUrl?: (id: string) => Promise<string | undefined>;
}

interface TrackStart {
  cancelled: boolean;
  /** Set once the track's source reached its player (a video loaded, a source set on the media element). */
  loaded: boolean;
  /** Where the track begins: 0, or the position of the last run for a resumed track. */
  resumeAtSeconds?: number;
  /** The media element has reported playing for this start. */
  played: boolean;
  /** How many starts of the same track before this one failed to load. */
  retries: number;
  /** The media element could not play the source: the start is over, and play or a click starts the track anew. */
  failed: boolean;
  /** The track's length before its player reports it in full: kept from the last run, or read from the file. */
  knownLengthSeconds?: number;
  /** The length the media element reported last for this start. */
  elementLengthSeconds: number;
}

function freshStart(retries = 0, resumeAtSeconds = 0): TrackStart {
  return { cancelled: false, loaded: false, played: false, retries, failed: false, resumeAtSeconds, elementLengthSeconds: 0 };
}

/** A track whose first loads fail is started again this often, after this pause, before the failure shows. */
export const MEDIA_LOAD_RETRIES = 2;
export const MEDIA_LOAD_RETRY_DELAY_MS = 400;

type Listener = () => void;

const INITIAL_STATE: PlayerState = {
  queue: [],
  index: 0,
  current: null,
  playing: false,
  time: 0,
  duration: 0,
  shuffle: false,
  repeat: 'off',
  error: '',
  volume: 1,
};

const CONTROL_KEYS = ['queue', 'index', 'current', 'playing', 'shuffle', 'repeat', 'error', 'volume'] as const;

type StatePatch = Partial<Omit<PlayerState, 'current'>>;

interface SelectAudioOutput {
  selectAudioOutput?: () => Promise<{ deviceId: string }>;
}

function outputRoutingAvailable(): boolean {
  if (typeof navigator === 'undefined' || typeof HTMLMediaElement === 'undefined') return false;
  const devices = navigator.mediaDevices as (MediaDevices & SelectAudioOutput) | undefined;
  return typeof devices?.selectAudioOutput === 'function' && 'setSinkId' in HTMLMediaElement.prototype;
}

function isYouTubeTrack(track: Track): boolean {
  return !track.source;
}

function mediaKindFor(track: Track): MediaKind {
  return track.source === 'local' && track.video === true ? 'video' : 'audio';
}

export class PlayerEngine implements PlayerOperations {
  private state: PlayerState = INITIAL_STATE;
  private controls: PlayerControls;
  private progress: PlayerProgress = { time: 0, duration: 0 };
  /** The player as on a first start, before any restored session: what the starting frame shows. */
  private readonly firstStartControls: PlayerControls;
  private readonly firstStartProgress: PlayerProgress = this.progress;
  private readonly controlListeners = new Set<Listener>();
  private readonly progressListeners = new Set<Listener>();

  private callbacks: PlayerCallbacks;
  private readonly youtube: YouTubeAdapter;
  private readonly doc: Document;
  private readonly random: RandomSource;
  private readonly session: MediaSession | null;
  private readonly canRouteOutput: boolean;

  private activeStart: TrackStart = freshStart();
  private media: MediaHandle | null = null;
  /** What the latest start put on the media element, released when its track stops being current. */
  private loaded: { objectUrl: string | null; sourceSet: boolean } = { objectUrl: null, sourceSet: false };
  private videoSlot: HTMLElement | null = null;
  private clearMediaSession: (() => void) | null = null;
  private positionPoll: ReturnType<typeof setInterval> | null = null;
  private disconnectPage: (() => void) | null = null;
  /** Set while the current track came back from the last run and has not been started yet. */
  private pendingResume: { positionSeconds: number } | null = null;
  /** A running fade to silence; its factor scales the user's volume on both players. */
  private fadeRun: { timer: ReturnType<typeof setInterval>; settle: (paused: boolean) => void } | null = null;
  private fadeFactor = 1;
  /** Set by the sleep timer: a track that ends stops there and this runs. */
  private onHeldAtTrackEnd: (() => void) | null = null;
  private readonly loudness: LoudnessGraph;
  private readonly storedMediaUrl: PlayerEngineDeps['storedMediaUrl'];
  private loudnessLeveling = false;
  /** The ReplayGain values of the current imported file, once read. */
  private currentGain: ReplayGain | undefined;

  constructor(callbacks: PlayerCallbacks, deps: PlayerEngineDeps) {
    this.callbacks = callbacks;
    this.youtube = deps.youtube;
    this.doc = deps.document ?? document;
    this.random = deps.random ?? Math.random;
    this.session = deps.mediaSession === undefined ? pageMediaSession() : deps.mediaSession;
    this.canRouteOutput = outputRoutingAvailable();
    this.loudness = deps.loudness ?? new LoudnessGraph();
    this.storedMediaUrl = deps.storedMediaUrl;
    this.controls = this.buildControls();
    this.firstStartControls = this.controls;
  }

  setCallbacks(callbacks: PlayerCallbacks): void {
    this.callbacks = callbacks;
  }

  // ---- reading -----------------------------------------------------------

  getState = (): PlayerState => this.state;
  getControls = (): PlayerControls => this.controls;
  getProgress = (): PlayerProgress => this.progress;
  getFirstStartControls = (): PlayerControls => this.firstStartControls;
  getFirstStartProgress = (): PlayerProgress => this.firstStartProgress;

  subscribeControls = (listener: Listener): (() => void) => {
    this.controlListeners.add(listener);
    return () => this.controlListeners.delete(listener);
  };

  subscribeProgress = (listener: Listener): (() => void) => {
    this.progressListeners.add(listener);
    return () => this.progressListeners.delete(listener);
  };

  // ---- life --------------------------------------------------------------

  /** Starts listening to the page and the YouTube player; the returned function ends the engine. */
  connect(): () => void {
    this.disconnectPage?.();
    this.youtube.setEffectListener(this.onYouTubeEffect);
    const onVisibility = () => {
      if (this.doc.visibilityState === 'hidden') this.youtube.readyPlayer()?.pauseVideo();
    };
    this.doc.addEventListener('visibilitychange', onVisibility);
    this.applyVolume();
    const disconnect = () => {
      if (this.disconnectPage !== disconnect) return;
      this.disconnectPage = null;
      this.doc.removeEventListener('visibilitychange', onVisibility);
      this.youtube.setEffectListener(null);
      this.activeStart.cancelled = true;
      this.cancelFade();
      this.stopPositionPoll();
      this.endMediaSession();
      this.releaseLoadedSource();
      this.dropMedia();
    };
    this.disconnectPage = disconnect;
    const current = this.state.current;
    if (current && isYouTubeTrack(current)) this.startPositionPoll();
    return disconnect;
  }

  /**
   * Takes up the queue, track, position, modes and volume of the last run,
   * paused: nothing is loaded until the user plays, so nothing sounds, no
   * YouTube player is made and no track start is reported. Only an engine
   * that holds no queue yet takes a session.
   */
  restoreSession(session: PlaybackSession | null): void {
    if (!session || this.state.queue.length > 0) return;
    const { queue, index, positionSeconds, durationSeconds, shuffle, repeat, volume } = session;
    this.commit({ queue, index, time: positionSeconds, duration: durationSeconds, shuffle, repeat, volume, playing: false, error: '' });
    this.applyVolume();
    this.pendingResume = { positionSeconds };
  }

  /** Puts tracks with the same ids in place of queued ones (an imported file's cover, for one), without touching playback. */
  refreshQueuedTracks(update: (queue: readonly Track[]) => Track[] | null): void {
    const queue = update(this.state.queue);
    if (queue && queue.length === this.state.queue.length && queue.every((track, i) => track.id === this.state.queue[i].id)) {
      this.commit({ queue });
    }
  }

  /**
   * Lowers the volume of whichever player sounds to silence over
   * `durationMs`, pauses, then puts the user's volume back for the next play.
   * Resolves true once paused, false when cut short (a pause or play by the
   * user, another track, cancelFade).
   */
  fadeOutAndPause = (durationMs: number): Promise<boolean> => {
    this.cancelFade();
    return new Promise<boolean>((settle) => {
      const startedMs = Date.now();
      const step = () => {
        const elapsedMs = Date.now() - startedMs;
        if (elapsedMs < durationMs) {
          this.fadeFactor = 1 - elapsedMs / durationMs;
          this.applyVolume();
          return;
        }
        this.endFade();
        this.fadeFactor = 0;
        this.applyVolume();
        this.pauseSounding();
        this.fadeFactor = 1;
        this.applyVolume();
        settle(true);
      };
      this.fadeRun = { timer: setInterval(step, FADE_STEP_MS), settle };
      step();
    });
  };

  /** Stops a running fade and puts the user's volume back. */
  cancelFade = (): void => {
    const run = this.endFade();
    if (!run) return;
    this.fadeFactor = 1;
    this.applyVolume();
    run.settle(false);
  };

  /** Turns even loudness for imported files on or off; applies at once to what plays. */
  setLoudnessLeveling = (on: boolean): void => {
    if (on === this.loudnessLeveling) return;
    this.loudnessLeveling = on;
    if (this.media?.hasSource()) void this.applyLoudness(this.media);
  };

  holdAtTrackEnd = (onHeld: (() => void) | null): void => {
    this.onHeldAtTrackEnd = onHeld;
  };

  // ---- operations --------------------------------------------------------

  playList = (tracks: Track[], startIndex: number): void => {
    const { index: previousIndex, current: previous } = this.state;
    const target = tracks[startIndex];
    // Only a track whose start reached its player can restart in place; one
    // that never loaded (its start failed or is still waiting) starts anew.
    const restartsInPlace =
      !!target && !!previous && startIndex === previousIndex && target.id === previous.id && this.activeStart.loaded;
    if (restartsInPlace) {
      this.commit({ error: '', queue: tracks, index: startIndex });
      this.seek(0);
      if (!this.state.playing) this.toggle();
      return;
    }
    this.startCurrentTrack({ queue: tracks, index: startIndex });
  };

  toggle = (): void => {
    const current = this.state.current;
    if (!current) return;
    this.cancelFade();
    if (this.pendingResume) {
      this.startCurrentTrack({}, this.pendingResume.positionSeconds);
      return;
    }
    if (!isYouTubeTrack(current)) {
      // A source the element could not play is loaded anew, as a new start.
      if (this.activeStart.failed) {
        this.startCurrentTrack({});
        return;
      }
      const media = this.media;
      if (!media?.hasSource()) return;
      if (media.element.paused) {
        media.element.play().catch(() => {
          if (this.media === media) this.commit({ error: RESUME_FAILED });
        });
      } else {
        media.element.pause();
      }
      return;
    }
    const player = this.youtube.readyPlayer();
    if (!player) return;
    if (this.state.playing) player.pauseVideo();
    else player.playVideo();
  };

  next = (): void => this.advance(1, false);

  prev = (): void => {
    if (prevRestartsTrack(this.state.time)) this.seek(0);
    else this.advance(-1, false);
  };

  seek = (positionSeconds: number): void => {
    const current = this.state.current;
    if (this.pendingResume) {
      // Nothing is loaded yet: the start will begin there.
      this.pendingResume.positionSeconds = positionSeconds;
    } else if (current && !isYouTubeTrack(current)) {
      // A track of another source never moves the embedded player: seeking a
      // cued or ended video would make it sound again.
      if (this.media?.hasSource()) this.media.element.currentTime = positionSeconds;
    } else {
      this.youtube.readyPlayer()?.seekTo(positionSeconds, true);
    }
    this.commit({ time: positionSeconds });
  };

  setShuffle = (on: boolean): void => this.commit({ shuffle: on });

  cycleRepeat = (): void => this.commit({ repeat: nextRepeatMode(this.state.repeat) });

  setVolume = (volume: number): void => {
    this.commit({ volume });
    this.applyVolume();
  };

  bindVideoSlot = (slot: HTMLElement | null): void => {
    this.videoSlot = slot;
    this.placeVideo();
  };

  chooseOutput = async (): Promise<void> => {
    const devices = navigator.mediaDevices as MediaDevices & SelectAudioOutput;
    const device = await devices.selectAudioOutput!();
    const media = this.media ?? this.ensureMedia(this.state.current ? mediaKindFor(this.state.current) : 'audio');
    await (media.element as HTMLMediaElement & { setSinkId(id: string): Promise<void> }).setSinkId(device.deviceId);
  };

  /**
   * Moves through the queue by `step`; `ended` is true only when a track
   * played to its end. Always works on the latest state.
   */
  advance = (step: 1 | -1, ended: boolean): void => {
    const held = ended ? this.onHeldAtTrackEnd : null;
    if (held) {
      this.onHeldAtTrackEnd = null;
      this.commit({ playing: false });
      held();
      return;
    }
    const { queue, index, shuffle, repeat } = this.state;
    const decision = planAdvance({ queueLength: queue.length, index, shuffle, repeat }, step, ended, this.random);
    switch (decision.kind) {
      case 'restart':
        this.restartInPlace();
        return;
      case 'stop':
        this.commit({ playing: false });
        return;
      case 'move':
        this.startCurrentTrack({ index: decision.index });
        return;
      case 'none':
        return;
    }
  };

  // ---- starting a track --------------------------------------------------

  /**
   * Makes the track at `position` current and starts it. The change of track
   * and the cleared `playing` are one commit, so a track is never reported
   * as started before its player says it plays.
   */
  private startCurrentTrack(position: Pick<StatePatch, 'queue' | 'index'>, resumeAtSeconds = 0, retries = 0): void {
    this.activeStart.cancelled = true;
    const start = freshStart(retries, resumeAtSeconds);
    this.activeStart = start;
    this.pendingResume = null;
    this.cancelFade();
    this.currentGain = undefined;
    this.releaseLoadedSource();
    // A resumed track keeps showing its stored length until its player knows it.
    const duration = resumeAtSeconds > 0 ? this.state.duration : 0;
    if (duration > 0) start.knownLengthSeconds = duration;
    this.commit({ ...position, time: resumeAtSeconds, duration, playing: false, error: '' });
    this.endMediaSession();

    const track = this.state.current;
    if (track && isYouTubeTrack(track)) this.startPositionPoll();
    else this.stopPositionPoll();
    if (!track) {
      this.youtube.readyPlayer()?.pauseVideo();
      return;
    }
    if (this.media && this.media.kind !== mediaKindFor(track)) this.dropMedia();

    if (isYouTubeTrack(track)) {
      void this.startYouTube(track, start);
      return;
    }
    this.youtube.readyPlayer()?.pauseVideo();
    switch (track.source) {
      case 'commons':
        this.startStream(track, start);
        break;
      case 'local':
        void this.startLocal(track, start);
        break;
      default:
        // "audius" and any other source this program no longer plays.
        this.commit({ error: AUDIUS_UNAVAILABLE });
        return;
    }
    this.beginMediaSession(track);
  }

  private startStream(track: Track, start: TrackStart): void {
    // A stream of another origin reaches an audio graph only as silence; it gets an element of its own.
    if (this.media && this.loudness.isRouted(this.media.element)) this.dropMedia();
    const media = this.ensureMedia(mediaKindFor(track));
    const url = commonsStreamUrl(track.stream);
    if (!url) {
      this.commit({ error: STREAM_REJECTED });
      return;
    }
    media.setSource(url);
    this.loaded = { objectUrl: null, sourceSet: true };
    start.loaded = true;
    this.beginAt(media, start);
    void this.applyLoudness(media);
    media.element.play().catch((error: unknown) => {
      if (start.cancelled) return;
      this.commit({ error: isAutoplayRefusal(error) ? TAP_TO_PLAY : STREAM_START_FAILED });
    });
  }

  private async startLocal(track: Track, start: TrackStart): Promise<void> {
    const media = this.ensureMedia(mediaKindFor(track));
    const gain = this.callbacks.getReplayGain?.(track.id).catch(() => undefined);
    let file: Blob | undefined;
    try {
      file = this.callbacks.getLocalFile ? await this.callbacks.getLocalFile(track.id) : undefined;
    } catch (error) {
      if (!start.cancelled) this.commit({ error: failureDescription(error) });
      return;
    }
    if (start.cancelled) return;
    if (!file) {
      this.commit({ error: LOCAL_FILE_MISSING });
      return;
    }
    void this.readStoredLength(file, start);
    // Served over the page's own origin where a worker does so (the
    // webview's pipeline misplays object URLs of larger files), else an object URL.
    const servedAt = await this.storedMediaUrl?.(track.id).catch(() => undefined);
    if (start.cancelled) return;
    const objectUrl = servedAt ? null : URL.createObjectURL(file);
    media.setSource(servedAt ?? objectUrl!);
    this.loaded = { objectUrl, sourceSet: true };
    start.loaded = true;
    this.beginAt(media, start);
    this.currentGain = await gain;
    if (start.cancelled) return;
    await this.applyLoudness(media);
    if (start.cancelled) return;
    this.playLocal(media, start);
  }

  /** Shows the file's length as soon as its header tells it, before the element has read the file. */
  private async readStoredLength(file: Blob, start: TrackStart): Promise<void> {
    const lengthSeconds = await storedFileLengthSeconds(file).catch(() => undefined);
    if (start.cancelled || lengthSeconds === undefined) return;
    start.knownLengthSeconds = lengthSeconds;
    this.commit({ duration: shownLengthSeconds(start.elementLengthSeconds, lengthSeconds) });
  }

  private playLocal(media: MediaHandle, start: TrackStart): void {
    media.element.play().catch((error: unknown) => {
      // A file the element cannot decode is reported by its error event; the
      // refused play request is only its echo.
      if (start.cancelled || start.failed || media.element.error) return;
      this.commit({ error: isAutoplayRefusal(error) ? TAP_TO_PLAY : failureDescription(error) });
    });
  }

  private async startYouTube(track: Track, start: TrackStart): Promise<void> {
    try {
      const player = await this.youtube.ensureYouTubePlayer();
      if (start.cancelled) return;
      player.setVolume(this.state.volume * 100);
      if (start.resumeAtSeconds) player.loadVideoById(track.id, start.resumeAtSeconds);
      else player.loadVideoById(track.id);
      start.loaded = true;
    } catch (error) {
      if (start.cancelled) return;
      this.commit({ error: failureDescription(error) });
    }
  }

  /**
   * A resumed track begins at its stored position. The element may not take a
   * position before it knows the file's length, so it is set again then.
   */
  private beginAt(media: MediaHandle, start: TrackStart): void {
    const positionSeconds = start.resumeAtSeconds ?? 0;
    if (positionSeconds <= 0) return;
    const element = media.element;
    const place = () => {
      if (start.cancelled || this.media !== media) return;
      try {
        if (Math.abs(element.currentTime - positionSeconds) > 0.5) element.currentTime = positionSeconds;
      } catch {
        // Not seekable yet; the metadata listener tries again.
      }
    };
    if (element.readyState < 1) element.addEventListener('loadedmetadata', place, { once: true });
    place();
  }

  /** Repeat of the current track at its end: back to 0 and on, without a new start. */
  private restartInPlace(): void {
    const current = this.state.current;
    if (!current) return;
    if (isYouTubeTrack(current)) {
      const player = this.youtube.readyPlayer();
      player?.seekTo(0, true);
      player?.playVideo();
      return;
    }
    const media = this.media;
    if (!media?.hasSource()) return;
    media.element.currentTime = 0;
    media.element.play().catch(() => {
      if (this.media === media) this.commit({ playing: false });
    });
  }

  // ---- the media element -------------------------------------------------

  private ensureMedia(kind: MediaKind): MediaHandle {
    if (this.media?.kind === kind) return this.media;
    this.dropMedia();
    const handle: MediaHandle = createMediaElement(this.doc, kind, this.state.volume, {
      playing: () => {
        if (!this.isLiveMedia(handle)) return;
        this.activeStart.played = true;
        this.commit({ playing: true, error: '' });
      },
      pause: () => this.onMediaEvent(handle, { playing: false }),
      ended: () => {
        if (this.isLiveMedia(handle)) this.advance(1, true);
      },
      timeUpdate: (time) => this.onMediaEvent(handle, { time }),
      durationChange: (elementSeconds) => {
        if (!this.isLiveMedia(handle)) return;
        const start = this.activeStart;
        start.elementLengthSeconds = elementSeconds;
        this.commit({ duration: shownLengthSeconds(elementSeconds, start.knownLengthSeconds) });
      },
      error: () => this.onMediaError(handle),
    });
    this.media = handle;
    this.placeVideo();
    return handle;
  }

  /** Events of a replaced element, or of a cleared source, are about no current track. */
  private isLiveMedia(handle: MediaHandle): boolean {
    const current = this.state.current;
    return this.media === handle && handle.hasSource() && !!current && !isYouTubeTrack(current);
  }

  private onMediaEvent(handle: MediaHandle, patch: StatePatch): void {
    if (this.isLiveMedia(handle)) this.commit(patch);
  }

  /**
   * The element could not load or decode its source. A track that has not
   * played yet is started again (a new object URL, a new load) a moment
   * later: the webview sets up its media framework at its first media load
   * (on a first run it builds the list of decoders first), and a first load
   * has been seen to fail where the next succeeded. A failure that stays is
   * the error line with playback paused everywhere.
   */
  private onMediaError(handle: MediaHandle): void {
    if (!this.isLiveMedia(handle)) return;
    const start = this.activeStart;
    if (start.failed) return;
    start.failed = true;
    start.loaded = false;
    handle.element.pause();
    if (!start.played && start.retries < MEDIA_LOAD_RETRIES) {
      setTimeout(() => {
        if (this.activeStart === start && !start.cancelled) this.startCurrentTrack({}, start.resumeAtSeconds ?? 0, start.retries + 1);
      }, MEDIA_LOAD_RETRY_DELAY_MS);
      return;
    }
    this.commit({ error: MEDIA_FORMAT_FAILED, playing: false });
  }

  private dropMedia(): void {
    if (!this.media) return;
    this.loudness.release(this.media.element);
    this.media.dispose();
    this.media = null;
  }

  private releaseLoadedSource(): void {
    if (!this.loaded.sourceSet) return;
    const { objectUrl } = this.loaded;
    this.media?.clearSource();
    if (objectUrl) URL.revokeObjectURL(objectUrl);
    this.loaded = { objectUrl: null, sourceSet: false };
  }

  private placeVideo(): void {
    const media = this.media;
    if (!media || media.kind !== 'video') return;
    if (this.videoSlot) {
      if (media.element.parentNode !== this.videoSlot) this.videoSlot.appendChild(media.element);
    } else {
      media.element.remove();
    }
  }

  /** The current file's gain when even loudness is on, else unchanged; YouTube tracks never pass here. */
  private applyLoudness(media: MediaHandle): Promise<void> {
    const factor = this.loudnessLeveling ? levelingGainFactor(this.currentGain) : 1;
    return this.loudness.apply(media.element, factor).catch(() => {});
  }

  private endFade(): { settle: (paused: boolean) => void } | null {
    const run = this.fadeRun;
    if (!run) return null;
    clearInterval(run.timer);
    this.fadeRun = null;
    return run;
  }

  /** Pauses whichever player holds the current track. */
  private pauseSounding(): void {
    const current = this.state.current;
    if (!current) return;
    if (isYouTubeTrack(current)) this.youtube.readyPlayer()?.pauseVideo();
    else this.media?.element.pause();
  }

  private applyVolume(): void {
    const volume = this.state.volume * this.fadeFactor;
    if (this.media) this.media.element.volume = volume;
    this.youtube.readyPlayer()?.setVolume(volume * 100);
  }

  // ---- the embedded player -----------------------------------------------

  private onYouTubeEffect = (effect: YouTubeEffect): void => {
    const current = this.state.current;
    // For other tracks the embedded player is paused; its late events are not about them.
    if (!current || !isYouTubeTrack(current)) return;
    switch (effect.kind) {
      case 'playing': {
        const duration = this.youtube.readyPlayer()?.getDuration();
        this.commit({ playing: true, error: '', duration: typeof duration === 'number' && duration > 0 ? duration : 0 });
        return;
      }
      case 'paused':
        this.commit({ playing: false });
        return;
      case 'ended':
        this.advance(1, true);
        return;
      case 'error':
        this.commit({ playing: false, error: effect.message });
        return;
      case 'autoplayBlocked':
        this.commit({ error: effect.message });
        return;
      case 'none':
        return;
    }
  };

  private startPositionPoll(): void {
    if (this.positionPoll !== null || !this.disconnectPage) return;
    this.positionPoll = setInterval(() => this.readYouTubePosition(), YOUTUBE_POSITION_POLL_MS);
  }

  private stopPositionPoll(): void {
    if (this.positionPoll === null) return;
    clearInterval(this.positionPoll);
    this.positionPoll = null;
  }

  private readYouTubePosition(): void {
    const current = this.state.current;
    const player = this.youtube.readyPlayer();
    if (!current || !isYouTubeTrack(current) || !player) return;
    const time = player.getCurrentTime();
    const duration = player.getDuration();
    const patch: StatePatch = { time: typeof time === 'number' && Number.isFinite(time) ? time : 0 };
    if (typeof duration === 'number' && Number.isFinite(duration) && duration !== 0) patch.duration = duration;
    this.commit(patch);
  }

  // ---- operating system media controls ----------------------------------

  private beginMediaSession(track: Track): void {
    if (!this.session || !this.media || (track.source !== 'local' && track.source !== 'commons')) return;
    const media = this.media;
    this.clearMediaSession = showInMediaSession(this.session, track, {
      play: () => {
        media.element.play().catch(() => {
          if (this.media === media) this.commit({ playing: false });
        });
      },
      pause: () => media.element.pause(),
      nextTrack: () => this.advance(1, false),
      previousTrack: () => this.advance(-1, false),
      seekTo: (positionSeconds) => {
        media.element.currentTime = positionSeconds;
      },
    });
    setMediaSessionPlaying(this.session, this.state.playing);
  }

  private endMediaSession(): void {
    this.clearMediaSession?.();
    this.clearMediaSession = null;
  }

  // ---- state -------------------------------------------------------------

  private buildControls(): PlayerControls {
    const { time: _time, duration: _duration, current, ...rest } = this.state;
    const canChoose = this.canRouteOutput && !!current && !isYouTubeTrack(current);
    return {
      ...rest,
      current,
      playList: this.playList,
      toggle: this.toggle,
      next: this.next,
      prev: this.prev,
      seek: this.seek,
      setShuffle: this.setShuffle,
      cycleRepeat: this.cycleRepeat,
      setVolume: this.setVolume,
      bindVideoSlot: this.bindVideoSlot,
      ...(canChoose ? { chooseOutput: this.chooseOutput } : {}),
    };
  }

  private commit(patch: StatePatch): void {
    const before = this.state;
    const merged = { ...before, ...patch };
    const current = merged.queue[merged.index] ?? null;
    const after: PlayerState = { ...merged, current };
    this.state = after;

    const controlsChanged = CONTROL_KEYS.some((key) => before[key] !== after[key]);
    const progressChanged = before.time !== after.time || before.duration !== after.duration;
    if (controlsChanged) this.controls = this.buildControls();
    if (progressChanged) this.progress = { time: after.time, duration: after.duration };
    if (this.clearMediaSession && this.session && before.playing !== after.playing) setMediaSessionPlaying(this.session, after.playing);
    // Paused by the user (or a player) while fading: the fade is over.
    if (this.fadeRun && before.playing && !after.playing) this.cancelFade();
    if (isTrackStart(before, after)) this.callbacks.onTrackStart(after.current!);
    if (controlsChanged) for (const listener of [...this.controlListeners]) listener();
    if (progressChanged) for (const listener of [...this.progressListeners]) listener();
  }
}
