// @vitest-environment jsdom
// How the engine words refusals of the media element. The headless browser
// used by the browser tests always allows playback, so the webview's refusals
// are played here by the element's play() of jsdom, replaced per case.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Track } from '../state/track';
import { PlayerEngine } from './playerEngine';
import { createYouTubeAdapter } from './youtubeAdapter';
import { resetYouTubeWindow } from './youtubeTestKit';

const local: Track = { id: 'local:' + 'a'.repeat(64), title: 'a', artist: '', thumb: '/favicon.svg', source: 'local' };
const stream: Track = {
  id: 'commons:a',
  title: 'a',
  artist: '',
  thumb: '/favicon.svg',
  source: 'commons',
  stream: 'https://upload.wikimedia.org/wikipedia/commons/a/ab/A.ogg',
};

const refusal = (name: string, message = 'refused') => new DOMException(message, name);

let engine: PlayerEngine;
let disconnect: () => void;
let play: ReturnType<typeof vi.fn>;

beforeEach(() => {
  resetYouTubeWindow();
  play = vi.fn(() => Promise.resolve());
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(play as () => Promise<void>);
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
  URL.createObjectURL = vi.fn(() => 'blob:test/1');
  URL.revokeObjectURL = vi.fn();
  engine = new PlayerEngine(
    { onTrackStart: () => {}, getLocalFile: async () => new Blob(['x']) },
    { youtube: createYouTubeAdapter({ apiUrl: 'https://yt.invalid/api' }), mediaSession: null },
  );
  disconnect = engine.connect();
});
afterEach(() => {
  disconnect();
  vi.restoreAllMocks();
});

describe('refused starts', () => {
  it.each([
    ['a stored file, autoplay refusal', local, refusal('NotAllowedError'), 'Tippe auf Abspielen.'],
    ['a stored file, other failure', local, refusal('AbortError', 'The play() request was interrupted.'), 'The play() request was interrupted.'],
    ['a stream, autoplay refusal', stream, refusal('NotAllowedError'), 'Tippe auf Abspielen.'],
    ['a stream, other failure', stream, refusal('NotSupportedError'), 'Der Audiostream konnte nicht gestartet werden.'],
  ])('%s', async (_name, track, failure, message) => {
    play.mockImplementation(() => Promise.reject(failure));
    engine.playList([track], 0);
    await vi.waitFor(() => expect(engine.getState().error).toBe(message));
    expect(engine.getState().playing).toBe(false);
  });

  it('drops the refusal of a start that was superseded', async () => {
    let refuse!: (error: unknown) => void;
    play.mockImplementationOnce(() => new Promise((_resolve, reject) => (refuse = reject)));
    engine.playList([stream, local], 0);
    engine.next();
    refuse(refusal('NotAllowedError'));
    await vi.waitFor(() => expect(play).toHaveBeenCalledTimes(2));
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(engine.getState().error).toBe('');
  });

  it('a toggle that cannot resume the element says so', async () => {
    engine.playList([local], 0);
    await vi.waitFor(() => expect(play).toHaveBeenCalledTimes(1));
    play.mockImplementation(() => Promise.reject(refusal('NotAllowedError')));
    vi.spyOn(HTMLMediaElement.prototype, 'paused', 'get').mockReturnValue(true);
    engine.toggle();
    await vi.waitFor(() => expect(engine.getState().error).toBe('Wiedergabe konnte nicht gestartet werden.'));
  });
});

describe('a source the element cannot play', () => {
  const session = () => ({ playbackState: 'none', metadata: null, setActionHandler: () => {} }) as unknown as MediaSession;
  let mediaSession: MediaSession;
  let failing: PlayerEngine;
  let disconnectFailing: () => void;
  let fileReads: number;

  beforeEach(() => {
    mediaSession = session();
    fileReads = 0;
    failing = new PlayerEngine(
      {
        onTrackStart: () => {},
        getLocalFile: async () => {
          fileReads += 1;
          return new Blob(['x']);
        },
      },
      { youtube: createYouTubeAdapter({ apiUrl: 'https://yt.invalid/api' }), mediaSession },
    );
    disconnectFailing = failing.connect();
  });
  afterEach(() => disconnectFailing());

  /** The element the engine plays through (the `this` of its play() calls). */
  const element = () => play.mock.contexts.at(-1) as HTMLMediaElement;
  const report = (type: string) => element().dispatchEvent(new Event(type));

  it('starts a track whose first load fails again, and plays when that succeeds', async () => {
    failing.playList([local], 0);
    await vi.waitFor(() => expect(play).toHaveBeenCalledTimes(1));
    report('error');
    expect(failing.getState().error).toBe('');
    await vi.waitFor(() => expect(fileReads).toBe(2));
    await vi.waitFor(() => expect(play).toHaveBeenCalledTimes(2));
    report('playing');
    expect(failing.getState()).toMatchObject({ playing: true, error: '' });
  });

  it.each([
    ['fails on every load', ['error', 'error', 'error']],
    ['fails after it played', ['playing', 'error']],
  ])('shows the error with playback paused everywhere when it %s; play starts the track anew', async (_name, events) => {
    failing.playList([local], 0);
    const pause = vi.mocked(HTMLMediaElement.prototype.pause);
    // Each failed load before anything played is followed by a new start.
    let loads = 1;
    for (const type of events) {
      await vi.waitFor(() => expect(play).toHaveBeenCalledTimes(loads), { timeout: 3000 });
      report(type);
      if (type === 'error') loads += 1;
    }
    const readsBefore = fileReads;
    expect(failing.getState()).toMatchObject({ playing: false, error: 'Das Medienformat konnte auf diesem Gerät nicht abgespielt werden.' });
    expect(mediaSession.playbackState).toBe('paused');
    expect(pause).toHaveBeenCalled();
    // Late events of the failed load change nothing.
    report('error');
    expect(failing.getState().playing).toBe(false);

    failing.toggle();
    await vi.waitFor(() => expect(fileReads).toBe(readsBefore + 1));
    expect(failing.getState().error).toBe('');
  });

  it('starts a failed track anew when its row is clicked again', async () => {
    failing.playList([local], 0);
    for (let load = 1; load <= 3; load++) {
      await vi.waitFor(() => expect(play).toHaveBeenCalledTimes(load), { timeout: 3000 });
      report('error');
    }
    expect(failing.getState().error).toBe('Das Medienformat konnte auf diesem Gerät nicht abgespielt werden.');
    failing.playList([local], 0);
    await vi.waitFor(() => expect(fileReads).toBe(4));
  });
});

describe('chooseOutput', () => {
  it('is offered only where an output can be picked and routed, and for tracks with a source', async () => {
    const setSinkId = vi.fn(() => Promise.resolve());
    Object.defineProperty(HTMLMediaElement.prototype, 'setSinkId', { configurable: true, value: setSinkId });
    Object.defineProperty(navigator, 'mediaDevices', {
      configurable: true,
      value: { selectAudioOutput: vi.fn(() => Promise.resolve({ deviceId: 'speaker-2' })) },
    });
    try {
      const routed = new PlayerEngine(
        { onTrackStart: () => {}, getLocalFile: async () => new Blob(['x']) },
        { youtube: createYouTubeAdapter({ apiUrl: 'https://yt.invalid/api' }), mediaSession: null },
      );
      expect(routed.getControls().chooseOutput).toBeUndefined();
      routed.playList([local], 0);
      const chooseOutput = routed.getControls().chooseOutput;
      expect(chooseOutput).toBeTypeOf('function');
      await chooseOutput!();
      expect(setSinkId).toHaveBeenCalledWith('speaker-2');
      routed.playList([{ id: 'aaaaaaaaaaa', title: 'v', artist: '', thumb: '/favicon.svg' }], 0);
      expect(routed.getControls().chooseOutput).toBeUndefined();
    } finally {
      delete (HTMLMediaElement.prototype as { setSinkId?: unknown }).setSinkId;
      delete (navigator as { mediaDevices?: unknown }).mediaDevices;
    }
    expect(engine.getControls().chooseOutput).toBeUndefined();
  });
});
