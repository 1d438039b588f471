// @vitest-environment jsdom
// The page's side of the desktop's media controls: the report it sends, the
// commands it accepts, and the connection between a real engine (with the
// fake IFrame API) and a recording stand-in for the shell's bridge.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ShellBridge } from '../shell/bridge';
import type { Track } from '../state/track';
import {
  buildReport,
  isSeek,
  readDesktopCommand,
  type MediaControlsReport,
  type PositionSample,
} from './desktopMediaControls';
import { connectDesktopMediaControls } from './desktopMediaControlsConnection';
import { PlayerEngine } from './playerEngine';
import { createYouTubeAdapter } from './youtubeAdapter';
import { fakeYouTube, resetYouTubeWindow, serveFakeYouTubeApi, settle } from './youtubeTestKit';

const PAGE = 'http://localhost:47831/library';
const yt = (id: string, extra: Partial<Track> = {}): Track => ({
  id: id.padEnd(11, '_'),
  title: `Titel ${id}`,
  artist: 'Künstler',
  thumb: `https://i.ytimg.com/vi/${id}/hqdefault.jpg`,
  ...extra,
});
const file: Track = { id: 'local-7f3a', title: 'Aufnahme', artist: '', thumb: '/favicon.svg', source: 'local', album: 'Demo' };

describe('buildReport', () => {
  const state = { current: null, queue: [] as Track[], playing: false, time: 0, duration: 0 };

  it('reports no track as an empty, stopped player', () => {
    expect(buildReport({ ...state, playing: true, time: 12 }, true, PAGE)).toEqual({
      trackId: '', title: '', artist: '', album: '', coverUrl: '', lengthMs: 0, positionMs: 0,
      playing: false, youtube: false, canGoNext: false, canGoPrevious: false, seeked: false,
    });
  });

  it('reports a YouTube track in whole milliseconds with its cover', () => {
    const track = yt('a');
    const report = buildReport({ current: track, queue: [track, yt('b')], playing: true, time: 61.2345, duration: 240.5 }, false, PAGE);
    expect(report).toEqual({
      trackId: track.id, title: 'Titel a', artist: 'Künstler', album: '', coverUrl: track.thumb, lengthMs: 240500,
      positionMs: 61235, playing: true, youtube: true, canGoNext: true, canGoPrevious: true, seeked: false,
    });
  });

  it.each([
    ['a queue of one cannot move', [file], 3, 10, { canGoNext: false, youtube: false, positionMs: 3000 }],
    ['an unknown length is 0', [file, yt('b')], Number.NaN, Number.POSITIVE_INFINITY, { lengthMs: 0, positionMs: 0 }],
    ['a relative cover becomes an address of the page', [file], 0, 0, { coverUrl: 'http://localhost:47831/favicon.svg', album: 'Demo' }],
  ])('%s', (_name, queue, time, duration, expected) => {
    expect(buildReport({ current: queue[0], queue, playing: false, time, duration }, false, PAGE)).toMatchObject(expected);
  });
});

describe('isSeek', () => {
  const at = (timeSeconds: number, atMs: number, playing = true, trackId = 't'): PositionSample => ({ trackId, timeSeconds, playing, atMs });

  it.each([
    ['the position running on while playing', at(10, 0), at(10.5, 500), false],
    ['a poll that lags while buffering', at(10, 0), at(10, 1000), false],
    ['a jump forward', at(10, 0), at(40, 500), true],
    ['a jump back to the start (a restart)', at(200, 0), at(0, 500), true],
    ['a jump while paused', at(10, 0, false), at(13, 5000, false), true],
    ['a paused position that stays', at(10, 0, false), at(10, 60_000, false), false],
    ['another track', at(200, 0), at(0, 500, true, 'u'), false],
  ])('%s', (_name, before, after, expected) => {
    expect(isSeek(before, after)).toBe(expected);
  });
});

describe('readDesktopCommand', () => {
  it.each([
    [{ action: 'play' }, { action: 'play' }],
    [{ action: 'previous', positionSeconds: 3 }, { action: 'previous' }],
    [{ action: 'seek', positionSeconds: 12.5 }, { action: 'seek', positionSeconds: 12.5 }],
    [{ action: 'seek', positionSeconds: -1 }, null],
    [{ action: 'seek', positionSeconds: '12' }, null],
    [{ action: 'seek' }, null],
    [{ action: 'stop' }, null],
    [{ action: 'toString' }, null],
    ['play', null],
    [null, null],
  ])('%j → %j', (payload, expected) => {
    expect(readDesktopCommand(payload)).toEqual(expected);
  });
});

describe('connectDesktopMediaControls', () => {
  let engine: PlayerEngine;
  let stopEngine: () => void;
  let stopControls: () => void;
  let reports: MediaControlsReport[];
  let desktop: ((payload: unknown) => void) | null;
  let visibility: DocumentVisibilityState;

  const shell: ShellBridge = {
    invoke: async <T,>(command: string, args?: Record<string, unknown>) => {
      expect(command).toBe('media_controls_update');
      reports.push(args as unknown as MediaControlsReport);
      return undefined as T;
    },
    listen: async <T,>(event: string, handler: (payload: T) => void) => {
      expect(event).toBe('kelo-media-control');
      desktop = handler as (payload: unknown) => void;
      return () => {
        desktop = null;
      };
    },
  };

  const setVisibility = (state: DocumentVisibilityState) => {
    visibility = state;
    document.dispatchEvent(new Event('visibilitychange'));
  };
  const lastReport = () => reports[reports.length - 1];
  const playing = () => engine.getState().playing;

  async function play(tracks: Track[], index = 0) {
    engine.playList(tracks, index);
    if (!(window as { YT?: unknown }).YT) serveFakeYouTubeApi({ durationSeconds: 200 });
    await vi.waitFor(() => expect(playing()).toBe(true));
    await settle();
  }

  beforeEach(() => {
    resetYouTubeWindow();
    reports = [];
    desktop = null;
    visibility = 'visible';
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility });
    engine = new PlayerEngine({ onTrackStart: () => {} }, { youtube: createYouTubeAdapter({ apiUrl: 'https://www.youtube.com/iframe_api' }), mediaSession: null });
    stopEngine = engine.connect();
    stopControls = connectDesktopMediaControls(engine, { shell, showWaitMs: 200 });
  });
  afterEach(() => {
    stopControls();
    stopEngine();
  });

  it('reports the empty player at once, then each change of track and play state, but not the running position', async () => {
    await settle();
    expect(reports).toHaveLength(1);
    expect(reports[0].trackId).toBe('');
    const [a, b] = [yt('a'), yt('b')];
    await play([a, b]);
    expect(lastReport()).toMatchObject({ trackId: a.id, playing: true, lengthMs: 200_000, canGoNext: true, seeked: false });
    const count = reports.length;
    fakeYouTube().setTime(1);
    await new Promise((resolve) => setTimeout(resolve, 1100)); // two polls of the position
    expect(engine.getState().time).toBeGreaterThan(0.9);
    expect(reports).toHaveLength(count);

    fakeYouTube().fireState(2);
    await vi.waitFor(() => expect(lastReport().playing).toBe(false));
    expect(lastReport().positionMs).toBeGreaterThanOrEqual(1000);
  });

  it('reports a seek with the new position, once', async () => {
    await play([yt('a'), yt('b')]);
    const count = reports.length;
    engine.seek(95);
    await settle();
    expect(reports.slice(count)).toEqual([expect.objectContaining({ seeked: true, positionMs: 95_000 })]);
  });

  it('applies the desktop commands through the engine and ignores what it does not know', async () => {
    const [a, b] = [yt('a'), yt('b')];
    await play([a, b]);
    desktop!({ action: 'pause' });
    await vi.waitFor(() => expect(playing()).toBe(false));
    desktop!({ action: 'play' });
    await vi.waitFor(() => expect(playing()).toBe(true));
    desktop!({ action: 'next' });
    expect(engine.getState().index).toBe(1);
    desktop!({ action: 'previous' });
    expect(engine.getState().index).toBe(0);
    desktop!({ action: 'seek', positionSeconds: 30 });
    expect(fakeYouTube().callsNamed('seekTo').at(-1)?.args).toEqual([30, true]);
    const calls = fakeYouTube().calls.length;
    desktop!({ action: 'seek', positionSeconds: -4 });
    desktop!({ action: 'eject' });
    desktop!('next');
    expect(fakeYouTube().calls).toHaveLength(calls);
    expect(engine.getState().index).toBe(0);
  });

  /** Plays, then hides the page, which pauses the YouTube track. */
  async function playThenHide(tracks: Track[]) {
    await play(tracks);
    setVisibility('hidden');
    await vi.waitFor(() => expect(playing()).toBe(false));
  }

  it('plays a YouTube track from a hidden page only once the shown window makes it visible', async () => {
    await playThenHide([yt('a')]);
    desktop!({ action: 'play' });
    await settle(20);
    expect(playing()).toBe(false);
    setVisibility('visible');
    await vi.waitFor(() => expect(playing()).toBe(true));
  });

  it('gives up a play command when the window does not show, and stays silent', async () => {
    await playThenHide([yt('a')]);
    desktop!({ action: 'play' });
    await settle(300);
    setVisibility('visible');
    await settle(20);
    expect(playing()).toBe(false);
  });

  it('pauses a YouTube track that starts in a hidden page', async () => {
    await playThenHide([yt('a'), yt('b')]);
    desktop!({ action: 'next' });
    await vi.waitFor(() => expect(fakeYouTube().callsNamed('loadVideoById')).toHaveLength(2));
    await settle(20);
    expect(playing()).toBe(false);
    expect(lastReport()).toMatchObject({ trackId: yt('b').id, playing: false });
  });

  it('stops reporting and listening when disconnected', async () => {
    await settle();
    stopControls();
    expect(desktop).toBeNull();
    engine.playList([yt('a')], 0);
    await settle();
    expect(reports).toHaveLength(1);
  });

  it('does nothing outside the desktop shell', () => {
    const subscribe = vi.spyOn(engine, 'subscribeControls');
    connectDesktopMediaControls(engine, { shell: null })();
    expect(subscribe).not.toHaveBeenCalled();
  });
});
