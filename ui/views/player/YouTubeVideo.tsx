// The YouTube video container. Its host element is made once per page and
// put into the container outside React: the IFrame API replaces the host
// with its player frame, and a node React does not own is one React never
// rebuilds, moves or removes, so the frame and what it plays survive every
// change of mode and layout.
import { useLayoutEffect, useRef } from 'react';
import { YOUTUBE_HOST_ELEMENT_ID } from '../../player/youtubeAdapter';

export type VideoMode = 'full' | 'compact' | 'off';

let hostElement: HTMLElement | null = null;

/** The element that currently holds the id "yt-host": the host, or the player frame that replaced it. */
function youtubeHost(): HTMLElement {
  hostElement = document.getElementById(YOUTUBE_HOST_ELEMENT_ID) ?? hostElement;
  if (!hostElement) {
    hostElement = document.createElement('div');
    hostElement.id = YOUTUBE_HOST_ELEMENT_ID;
  }
  return hostElement;
}

export function YouTubeVideo({ mode }: { mode: VideoMode }) {
  const container = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const host = youtubeHost();
    if (container.current && host.parentNode !== container.current) container.current.appendChild(host);
  }, []);
  return <div className={`video ${mode}`} ref={container} />;
}
