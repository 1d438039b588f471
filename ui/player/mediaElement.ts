// The webview's media element that plays imported files and stream tracks.
// An audio element that is never shown, or, for an imported video file, a
// video element that the engine places in the bound video slot.

export type MediaKind = 'audio' | 'video';

export const LOCAL_VIDEO_CLASS = 'local-video-stage';

export interface MediaEventSink {
  playing(): void;
  pause(): void;
  ended(): void;
  timeUpdate(positionSeconds: number): void;
  /** The element's length in seconds (0 while it knows none), when it differs from the one reported last. */
  durationChange(durationSeconds: number): void;
  error(): void;
}

export interface MediaHandle {
  readonly element: HTMLMediaElement;
  readonly kind: MediaKind;
  /** True while a source is set (an object URL or a stream address). */
  hasSource(): boolean;
  setSource(url: string): void;
  /** Pauses and leaves the element with no source at all, so it holds no file. */
  clearSource(): void;
  /** Clears the source, stops reporting events and takes the element out of the page. */
  dispose(): void;
}

export function createMediaElement(doc: Document, kind: MediaKind, volume: number, sink: MediaEventSink): MediaHandle {
  const element = doc.createElement(kind);
  element.controls = false;
  element.preload = 'auto';
  element.volume = volume;
  if (element instanceof HTMLVideoElement) {
    element.className = LOCAL_VIDEO_CLASS;
    element.playsInline = true;
  }
  let sourceSet = false;
  const listening = new AbortController();
  const on = (type: string, handler: () => void) => element.addEventListener(type, handler, { signal: listening.signal });
  on('playing', () => sink.playing());
  on('pause', () => sink.pause());
  on('ended', () => sink.ended());
  // The length is read at the metadata and with each new position, not on
  // "durationchange": for a file whose length its media framework does not
  // know (an imported MP3), the webview fires that event for every buffer it
  // reads, tens of thousands a second for as long as the file plays.
  let reportedLength = Number.NaN;
  const readLength = () => {
    const lengthSeconds = Number.isFinite(element.duration) ? element.duration : 0;
    if (Object.is(lengthSeconds, reportedLength)) return;
    reportedLength = lengthSeconds;
    sink.durationChange(lengthSeconds);
  };
  on('loadedmetadata', readLength);
  on('timeupdate', () => {
    readLength();
    sink.timeUpdate(element.currentTime);
  });
  on('error', () => {
    // Clearing the source is not a playback failure.
    if (sourceSet) sink.error();
  });

  const clearSource = () => {
    if (!sourceSet && !element.hasAttribute('src')) return;
    sourceSet = false;
    reportedLength = Number.NaN;
    element.pause();
    element.removeAttribute('src');
    element.load();
  };

  return {
    element,
    kind,
    hasSource: () => sourceSet,
    setSource(url) {
      sourceSet = true;
      reportedLength = Number.NaN;
      element.src = url;
    },
    clearSource,
    dispose() {
      listening.abort();
      clearSource();
      element.remove();
    },
  };
}

/** True when the webview refused to play because the user has not interacted with the page yet. */
export function isAutoplayRefusal(error: unknown): boolean {
  return (error as { name?: unknown } | null)?.name === 'NotAllowedError';
}

/** The platform's own wording of a failure (a DOMException is not an Error in every realm). */
export function failureDescription(error: unknown): string {
  const { message, name } = (error ?? {}) as { message?: unknown; name?: unknown };
  if (typeof message === 'string' && message) return message;
  if (typeof name === 'string' && name) return name;
  return String(error);
}
