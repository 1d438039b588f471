// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createMediaElement, type MediaEventSink } from './mediaElement';

afterEach(() => vi.restoreAllMocks());

function sinkRecording(lengths: number[]): MediaEventSink {
  return {
    playing: () => {},
    pause: () => {},
    ended: () => {},
    timeUpdate: () => {},
    durationChange: (seconds) => lengths.push(seconds),
    error: () => {},
  };
}

describe('the length reported by the media element', () => {
  it('is read at the metadata and with new positions, once per change, never per "durationchange"', () => {
    let duration = Number.NaN;
    vi.spyOn(HTMLMediaElement.prototype, 'duration', 'get').mockImplementation(() => duration);
    vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
    vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
    const lengths: number[] = [];
    const media = createMediaElement(document, 'audio', 1, sinkRecording(lengths));
    media.setSource('blob:test/1');
    const fire = (type: string) => media.element.dispatchEvent(new Event(type));

    // The webview's flood while it reads a file of unknown length.
    for (let i = 1; i <= 500; i++) {
      duration = i / 100;
      fire('durationchange');
    }
    expect(lengths).toEqual([]);
    fire('loadedmetadata');
    fire('timeupdate');
    fire('timeupdate');
    expect(lengths).toEqual([5]);
    duration = Number.POSITIVE_INFINITY;
    fire('timeupdate');
    duration = 61.5;
    fire('timeupdate');
    expect(lengths).toEqual([5, 0, 61.5]);

    // A new source reports its length again, even the same one.
    media.setSource('blob:test/2');
    fire('loadedmetadata');
    expect(lengths).toEqual([5, 0, 61.5, 61.5]);
    media.dispose();
  });
});
