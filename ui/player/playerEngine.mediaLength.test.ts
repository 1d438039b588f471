// @vitest-environment jsdom
// The length the engine shows for a stored file: the file's own, read from
// its header at once, while the media element reports only the part it has
// read so far.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Track } from '../state/track';
import { PlayerEngine } from './playerEngine';
import { createYouTubeAdapter } from './youtubeAdapter';
import { resetYouTubeWindow } from './youtubeTestKit';

const local: Track = { id: 'local:' + 'a'.repeat(64), title: 'a', artist: '', thumb: '/favicon.svg', source: 'local' };

/** A constant-bit-rate MP3 of `seconds` at 128 kb/s, 44.1 kHz: two real frame headers, then silence of the right size. */
function mp3File(seconds: number): File {
  const frameBytes = 417;
  const bytes = new Uint8Array((seconds * 128_000) / 8);
  for (const at of [0, frameBytes]) bytes.set([0xff, 0xfb, 0x90, 0x00], at);
  return new File([bytes as BlobPart], 'Ton.mp3', { type: 'audio/mpeg' });
}

let engine: PlayerEngine;
let disconnect: () => void;
let element: HTMLMediaElement | undefined;
let elementDuration = Number.NaN;
let file: Blob;

beforeEach(() => {
  resetYouTubeWindow();
  element = undefined;
  elementDuration = Number.NaN;
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(function (this: HTMLMediaElement) {
    element = this;
    return Promise.resolve();
  });
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
  vi.spyOn(HTMLMediaElement.prototype, 'duration', 'get').mockImplementation(() => elementDuration);
  URL.createObjectURL = vi.fn(() => 'blob:test/1');
  URL.revokeObjectURL = vi.fn();
  engine = new PlayerEngine(
    { onTrackStart: () => {}, getLocalFile: async () => file },
    { youtube: createYouTubeAdapter({ apiUrl: 'https://yt.invalid/api' }), mediaSession: null },
  );
  disconnect = engine.connect();
});
afterEach(() => {
  disconnect();
  vi.restoreAllMocks();
});

function reportDuration(seconds: number) {
  elementDuration = seconds;
  // The engine reads the element's length with each new position.
  element!.dispatchEvent(new Event('timeupdate'));
}

describe('the length of a stored file', () => {
  it('shows an MP3\'s length from its header, and the element\'s partial lengths change nothing', async () => {
    file = mp3File(240);
    const progressChanges = vi.fn();
    engine.subscribeProgress(progressChanges);
    engine.playList([local], 0);
    await vi.waitFor(() => expect(engine.getProgress().duration).toBeCloseTo(240, 1));
    await vi.waitFor(() => expect(element).toBeDefined());
    progressChanges.mockClear();
    for (const partSeconds of [0.0027, 0.04, 0.8, 1.72]) reportDuration(partSeconds);
    expect(engine.getProgress().duration).toBeCloseTo(240, 1);
    expect(progressChanges).not.toHaveBeenCalled();
    // Once the element knows more than the header said, the element is right.
    reportDuration(241.5);
    expect(engine.getProgress().duration).toBe(241.5);
  });

  it('shows the element\'s length for a file whose header tells none', async () => {
    file = new File([new Uint8Array(2000) as BlobPart], 'Ton.ogg', { type: 'audio/ogg' });
    engine.playList([local], 0);
    await vi.waitFor(() => expect(element).toBeDefined());
    reportDuration(Number.POSITIVE_INFINITY);
    expect(engine.getProgress().duration).toBe(0);
    reportDuration(61.5);
    expect(engine.getProgress().duration).toBe(61.5);
  });

  it('a later track starts without the earlier one\'s length', async () => {
    file = mp3File(240);
    engine.playList([local, { ...local, id: 'local:' + 'b'.repeat(64) }], 0);
    await vi.waitFor(() => expect(engine.getProgress().duration).toBeCloseTo(240, 1));
    file = new File([new Uint8Array(2000) as BlobPart], 'Ton.ogg', { type: 'audio/ogg' });
    engine.next();
    expect(engine.getProgress().duration).toBe(0);
    await vi.waitFor(() => expect(URL.createObjectURL).toHaveBeenCalledTimes(2));
    reportDuration(1.5);
    expect(engine.getProgress().duration).toBe(1.5);
  });
});
