// The operating system's media controls for tracks that the engine's own
// media element plays. The embedded YouTube player offers its own.
import type { Track } from '../state/track';

export interface MediaSessionActions {
  play(): void;
  pause(): void;
  nextTrack(): void;
  previousTrack(): void;
  seekTo(positionSeconds: number): void;
}

const ACTIONS: MediaSessionAction[] = ['play', 'pause', 'nexttrack', 'previoustrack', 'seekto'];

export function pageMediaSession(): MediaSession | null {
  return typeof navigator !== 'undefined' && 'mediaSession' in navigator ? navigator.mediaSession : null;
}

/** Shows the track and installs the handlers; the returned function clears all of it again. */
export function showInMediaSession(session: MediaSession, track: Track, actions: MediaSessionActions): () => void {
  if (typeof MediaMetadata === 'function') {
    session.metadata = new MediaMetadata({ title: track.title, artist: track.artist });
  }
  const handlers: Partial<Record<MediaSessionAction, MediaSessionActionHandler>> = {
    play: () => actions.play(),
    pause: () => actions.pause(),
    nexttrack: () => actions.nextTrack(),
    previoustrack: () => actions.previousTrack(),
    seekto: (details) => {
      if (typeof details.seekTime === 'number') actions.seekTo(details.seekTime);
    },
  };
  for (const action of ACTIONS) setHandler(session, action, handlers[action] ?? null);
  return () => {
    session.metadata = null;
    session.playbackState = 'none';
    for (const action of ACTIONS) setHandler(session, action, null);
  };
}

export function setMediaSessionPlaying(session: MediaSession, playing: boolean): void {
  session.playbackState = playing ? 'playing' : 'paused';
}

function setHandler(session: MediaSession, action: MediaSessionAction, handler: MediaSessionActionHandler | null): void {
  try {
    session.setActionHandler(action, handler);
  } catch {
    // This webview does not offer the action; the others still work.
  }
}
