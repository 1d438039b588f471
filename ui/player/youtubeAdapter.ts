// The one embedded YouTube player of the page, driven through the published
// IFrame Player API. The API script is loaded once and the player created
// once, on the first YouTube start, then kept for the whole run: recreating
// it would reload the frame and cut whatever it plays.
import { YOUTUBE_IFRAME_API_URL } from '../catalog/endpoints';
import { YOUTUBE_UNREACHABLE } from './playerMessages';
import { AUTOPLAY_BLOCKED_EFFECT, effectOfError, effectOfStateChange, type YouTubeEffect } from './youtubeEvents';

/** The calls the engine makes on the player (names of the published API). */
export interface YouTubePlayer {
  /** Starts at `startSeconds` when given. */
  loadVideoById(videoId: string, startSeconds?: number): void;
  playVideo(): void;
  pauseVideo(): void;
  seekTo(seconds: number, allowSeekAhead: boolean): void;
  /** 0 to 100. */
  setVolume(volume: number): void;
  getCurrentTime(): number | undefined;
  getDuration(): number | undefined;
}

interface YouTubePlayerEvent<T = unknown> {
  target: YouTubePlayer;
  data: T;
}

export interface YouTubePlayerOptions {
  width: string;
  height: string;
  playerVars: { playsinline: 1; rel: 0; modestbranding: 1; origin: string };
  events: {
    onReady(event: YouTubePlayerEvent<undefined>): void;
    onStateChange(event: YouTubePlayerEvent<number>): void;
    onError(event: YouTubePlayerEvent<number>): void;
    onAutoplayBlocked(event: YouTubePlayerEvent<undefined>): void;
  };
}

export interface YouTubeNamespace {
  Player: new (elementId: string, options: YouTubePlayerOptions) => YouTubePlayer;
}

declare global {
  interface Window {
    YT?: YouTubeNamespace;
    onYouTubeIframeAPIReady?: () => void;
  }
}

export type YouTubeEffectListener = (effect: YouTubeEffect) => void;

export interface YouTubeAdapter {
  /** Yields the API namespace or fails with "YouTube ist gerade nicht erreichbar."; callers share one load. */
  loadYouTubeApi(): Promise<YouTubeNamespace>;
  /** Yields the ready player, creating it on first use; callers share one creation. */
  ensureYouTubePlayer(): Promise<YouTubePlayer>;
  /**
   * The player once it reported ready, else null. Calls go through this so
   * that a call made before the player is ready does nothing.
   */
  readyPlayer(): YouTubePlayer | null;
  /** Where the player's events go; the engine of the moment registers itself. */
  setEffectListener(listener: YouTubeEffectListener | null): void;
}

export interface YouTubeAdapterOptions {
  window?: Window;
  apiUrl?: string;
  loadTimeoutMs?: number;
  hostElementId?: string;
}

export const YOUTUBE_API_LOAD_TIMEOUT_MS = 12_000;
export const YOUTUBE_HOST_ELEMENT_ID = 'yt-host';

export function createYouTubeAdapter(options: YouTubeAdapterOptions = {}): YouTubeAdapter {
  const win = options.window ?? window;
  const apiUrl = options.apiUrl ?? YOUTUBE_IFRAME_API_URL;
  const loadTimeoutMs = options.loadTimeoutMs ?? YOUTUBE_API_LOAD_TIMEOUT_MS;
  const hostElementId = options.hostElementId ?? YOUTUBE_HOST_ELEMENT_ID;

  let apiLoad: Promise<YouTubeNamespace> | null = null;
  let creation: Promise<YouTubePlayer> | null = null;
  let ready: YouTubePlayer | null = null;
  let listener: YouTubeEffectListener | null = null;

  const emit = (effect: YouTubeEffect) => listener?.(effect);

  function loadYouTubeApi(): Promise<YouTubeNamespace> {
    if (apiLoad) return apiLoad;
    const present = win.YT;
    if (present && typeof present.Player === 'function') {
      apiLoad = Promise.resolve(present);
      return apiLoad;
    }
    const doc = win.document;
    const script = doc.createElement('script');
    script.src = apiUrl;
    script.async = true;
    const load = new Promise<YouTubeNamespace>((resolve, reject) => {
      let settled = false;
      const fail = () => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        script.remove();
        if (apiLoad === load) apiLoad = null;
        reject(new Error(YOUTUBE_UNREACHABLE));
      };
      const timer = setTimeout(fail, loadTimeoutMs);
      win.onYouTubeIframeAPIReady = () => {
        if (settled) return;
        const namespace = win.YT;
        if (!namespace || typeof namespace.Player !== 'function') return fail();
        settled = true;
        clearTimeout(timer);
        resolve(namespace);
      };
      script.addEventListener('error', fail);
    });
    apiLoad = load;
    doc.head.appendChild(script);
    return load;
  }

  function createPlayer(namespace: YouTubeNamespace): Promise<YouTubePlayer> {
    return new Promise<YouTubePlayer>((resolve, reject) => {
      const options: YouTubePlayerOptions = {
        width: '100%',
        height: '100%',
        playerVars: { playsinline: 1, rel: 0, modestbranding: 1, origin: win.location.origin },
        events: {
          onReady: (event) => {
            if (ready) return;
            ready = event.target;
            resolve(event.target);
          },
          onStateChange: (event) => emit(effectOfStateChange(event.data)),
          onError: (event) => emit(effectOfError(event.data)),
          onAutoplayBlocked: () => emit(AUTOPLAY_BLOCKED_EFFECT),
        },
      };
      try {
        new namespace.Player(hostElementId, options);
      } catch {
        // The engine shows one message for every way the player can fail to appear.
        reject(new Error(YOUTUBE_UNREACHABLE));
      }
    });
  }

  function ensureYouTubePlayer(): Promise<YouTubePlayer> {
    if (creation) return creation;
    const made = loadYouTubeApi().then(createPlayer);
    creation = made;
    made.catch(() => {
      if (creation === made) creation = null;
    });
    return made;
  }

  return {
    loadYouTubeApi,
    ensureYouTubePlayer,
    readyPlayer: () => ready,
    setEffectListener: (next) => {
      listener = next;
    },
  };
}

let pageAdapter: YouTubeAdapter | null = null;

/** The adapter of this page; there is one embedded player per page. */
export function pageYouTubeAdapter(): YouTubeAdapter {
  pageAdapter ??= createYouTubeAdapter();
  return pageAdapter;
}
