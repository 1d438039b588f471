// @vitest-environment jsdom
// The engine with YouTube tracks and tracks that need no media file, against
// the fake IFrame API. Imported files and streams run in a real media element
// in the browser tests.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Track } from '../state/track';
import { PlayerEngine } from './playerEngine';
import { createYouTubeAdapter } from './youtubeAdapter';
import { apiScripts, fakeYouTube, resetYouTubeWindow, serveFakeYouTubeApi, settle } from './youtubeTestKit';

const API_URL = 'https://www.youtube.com/iframe_api';

const yt = (id: string): Track => ({ id: id.padEnd(11, '_'), title: id, artist: 'Artist', thumb: '/favicon.svg' });
const audius = (id: string): Track => ({ id: `audius:${id}`, title: id, artist: '', thumb: '/favicon.svg', source: 'audius' });

let engine: PlayerEngine;
let reports: string[];
let disconnect: () => void;

function makeEngine(random: () => number = Math.random) {
  reports = [];
  engine = new PlayerEngine(
    { onTrackStart: (track) => reports.push(track.id) },
    { youtube: createYouTubeAdapter({ apiUrl: API_URL }), mediaSession: null, random },
  );
  disconnect = engine.connect();
}

/** Plays the list and lets the fake API arrive and the first video start. */
async function playYouTube(tracks: Track[], index = 0) {
  engine.playList(tracks, index);
  if (!(window as { YT?: unknown }).YT) serveFakeYouTubeApi();
  await vi.waitFor(() => expect(engine.getState().playing).toBe(true));
}

const loadedVideos = () => fakeYouTube().callsNamed('loadVideoById').map((call) => call.args[0]);

beforeEach(() => {
  resetYouTubeWindow();
  makeEngine();
});
afterEach(() => {
  disconnect();
  vi.useRealTimers();
});

describe('starting YouTube tracks', () => {
  it('loads only the latest of two quick starts, with one script and one player', async () => {
    const [a, b] = [yt('a'), yt('b')];
    engine.playList([a, b], 0);
    engine.next();
    expect(apiScripts(API_URL)).toHaveLength(1);
    serveFakeYouTubeApi();
    await vi.waitFor(() => expect(engine.getState().playing).toBe(true));
    expect(fakeYouTube().constructed).toHaveLength(1);
    expect(loadedVideos()).toEqual([b.id]);
    expect(engine.getState().current).toBe(b);
  });

  it('sets the volume before loading the video', async () => {
    engine.setVolume(0.25);
    await playYouTube([yt('a')]);
    expect(fakeYouTube().calls.map((call) => call.name).slice(0, 2)).toEqual(['setVolume', 'loadVideoById']);
    expect(fakeYouTube().callsNamed('setVolume')[0].args).toEqual([25]);
  });

  it('shows the unreachable message after 12 s and loads the script again on the next start', async () => {
    vi.useFakeTimers();
    engine.playList([yt('a'), yt('b')], 0);
    await vi.advanceTimersByTimeAsync(12_000);
    expect(engine.getState().error).toBe('YouTube ist gerade nicht erreichbar.');
    expect(engine.getState().index).toBe(0);
    expect(apiScripts(API_URL)).toHaveLength(0);
    engine.next();
    expect(engine.getState().error).toBe('');
    expect(apiScripts(API_URL)).toHaveLength(1);
  });

  it('drops the failure of a start that was superseded', async () => {
    vi.useFakeTimers();
    engine.playList([yt('a'), audius('x')], 0);
    engine.next();
    await vi.advanceTimersByTimeAsync(12_000);
    expect(engine.getState().error).toBe('Dieser gespeicherte Titel ist nicht mehr verfügbar.');
  });

  it('does nothing with calls made before the player is ready', async () => {
    engine.playList([yt('a')], 0);
    serveFakeYouTubeApi({ holdPlayerReady: true });
    await settle();
    engine.seek(30);
    engine.toggle();
    engine.setVolume(0.5);
    expect(fakeYouTube().calls).toEqual([]);
    expect(engine.getState().time).toBe(30);
    fakeYouTube().playerReady();
    await vi.waitFor(() => expect(loadedVideos()).toEqual([yt('a').id]));
  });
});

describe('events of the embedded player', () => {
  it('error 150 shows the embedding message and leaves the queue where it is', async () => {
    const tracks = [yt('a'), yt('b')];
    await playYouTube(tracks);
    fakeYouTube().fireError(150);
    expect(engine.getState()).toMatchObject({ playing: false, index: 0, error: 'Dieser Titel ist für den eingebetteten Player gesperrt.' });
    await settle(20);
    expect(engine.getState().index).toBe(0);
    expect(loadedVideos()).toEqual([tracks[0].id]);
  });

  it('another error shows the loading message', async () => {
    await playYouTube([yt('a')]);
    fakeYouTube().fireError(5);
    expect(engine.getState()).toMatchObject({ playing: false, error: 'Dieser Titel konnte nicht geladen werden.' });
  });

  it('buffering keeps playing; pause clears it; playing clears the error and takes the length', async () => {
    await playYouTube([yt('a')]);
    fakeYouTube().fireState(3);
    expect(engine.getState().playing).toBe(true);
    fakeYouTube().fireState(2);
    expect(engine.getState().playing).toBe(false);
    fakeYouTube().fireAutoplayBlocked();
    expect(engine.getState()).toMatchObject({ playing: false, error: 'Klicke im Videoplayer auf Abspielen.' });
    fakeYouTube().fireState(1);
    expect(engine.getState()).toMatchObject({ playing: true, error: '', duration: 240 });
  });

  it('the end of a video moves on and reports the next track once it sounds', async () => {
    const [a, b] = [yt('a'), yt('b')];
    await playYouTube([a, b]);
    expect(reports).toEqual([a.id]);
    fakeYouTube().fireState(0);
    expect(engine.getState()).toMatchObject({ index: 1, playing: false });
    expect(reports).toEqual([a.id]);
    await vi.waitFor(() => expect(loadedVideos()).toEqual([a.id, b.id]));
    await vi.waitFor(() => expect(engine.getState().playing).toBe(true));
    expect(reports).toEqual([a.id, b.id]);
  });

  it('the end of the last video with repeat off stops and keeps the track', async () => {
    const tracks = [yt('a'), yt('b')];
    await playYouTube(tracks, 1);
    fakeYouTube().fireState(0);
    expect(engine.getState()).toMatchObject({ index: 1, playing: false });
    expect(loadedVideos()).toEqual([tracks[1].id]);
    engine.toggle();
    expect(fakeYouTube().callsNamed('playVideo')).toHaveLength(1);
  });

  it('repeat all with one video restarts it in place without loading it again', async () => {
    await playYouTube([yt('a')]);
    engine.cycleRepeat();
    fakeYouTube().fireState(0);
    expect(fakeYouTube().callsNamed('seekTo').map((call) => call.args)).toEqual([[0, true]]);
    expect(fakeYouTube().callsNamed('playVideo')).toHaveLength(1);
    expect(loadedVideos()).toHaveLength(1);
  });

  it('events of the embedded player are ignored while a track of another source is current', async () => {
    await playYouTube([yt('a'), audius('x')]);
    engine.next();
    fakeYouTube().fireState(1);
    fakeYouTube().fireState(0);
    expect(engine.getState()).toMatchObject({ index: 1, playing: false, error: 'Dieser gespeicherte Titel ist nicht mehr verfügbar.' });
  });
});

describe('operations', () => {
  it('playList with the current track restarts it in place and resumes it', async () => {
    const tracks = [yt('a'), yt('b')];
    await playYouTube(tracks);
    fakeYouTube().fireState(2);
    engine.playList([...tracks], 0);
    expect(fakeYouTube().callsNamed('seekTo').map((call) => call.args)).toEqual([[0, true]]);
    expect(fakeYouTube().callsNamed('playVideo')).toHaveLength(1);
    expect(loadedVideos()).toHaveLength(1);
  });

  it('playList with another index starts that track and reports it when it sounds', async () => {
    const tracks = [yt('a'), yt('b'), yt('c')];
    await playYouTube(tracks);
    engine.playList(tracks, 2);
    expect(reports).toEqual([tracks[0].id]);
    expect(engine.getState()).toMatchObject({ index: 2, playing: false, time: 0, duration: 0 });
    await vi.waitFor(() => expect(loadedVideos()).toEqual([tracks[0].id, tracks[2].id]));
    await vi.waitFor(() => expect(reports).toEqual([tracks[0].id, tracks[2].id]));
  });

  it('moving on during playback to a track that cannot play keeps it out of the history', async () => {
    const tracks = [yt('a'), audius('x'), yt('c')];
    await playYouTube(tracks);
    engine.next();
    expect(engine.getState()).toMatchObject({ index: 1, playing: false, error: 'Dieser gespeicherte Titel ist nicht mehr verfügbar.' });
    engine.playList(tracks, 1);
    await settle(20);
    expect(reports).toEqual([tracks[0].id]);
  });

  it.each([
    ['an "audius" track', () => engine.playList([audius('x')], 0), 'Dieser gespeicherte Titel ist nicht mehr verfügbar.'],
    [
      'a YouTube track whose script never came',
      async () => {
        vi.useFakeTimers();
        engine.playList([yt('a')], 0);
        await vi.advanceTimersByTimeAsync(12_000);
      },
      'YouTube ist gerade nicht erreichbar.',
    ],
  ])('clicking %s again after its start failed starts it again and shows the failure again', async (_name, failFirst, message) => {
    await failFirst();
    expect(engine.getState().error).toBe(message);
    const track = engine.getState().current!;
    const scriptsBefore = apiScripts(API_URL).length;
    engine.playList([track], 0);
    if (track.source) {
      expect(engine.getState().error).toBe(message);
      return;
    }
    // The start runs again: the script is asked for anew and, when it comes, the video loads.
    expect(engine.getState().error).toBe('');
    expect(apiScripts(API_URL)).toHaveLength(scriptsBefore + 1);
    vi.useRealTimers();
    serveFakeYouTubeApi();
    await vi.waitFor(() => expect(engine.getState().playing).toBe(true));
    expect(loadedVideos()).toEqual([track.id]);
    expect(fakeYouTube().callsNamed('seekTo')).toEqual([]);
  });

  it('prev after 3 s seeks to 0, at 3 s moves back', async () => {
    const tracks = [yt('a'), yt('b')];
    await playYouTube(tracks, 1);
    engine.seek(3.5);
    engine.prev();
    expect(engine.getState()).toMatchObject({ index: 1, time: 0 });
    engine.seek(3);
    engine.prev();
    expect(engine.getState().index).toBe(0);
  });

  it('toggle pauses and resumes the embedded player', async () => {
    await playYouTube([yt('a')]);
    engine.toggle();
    await vi.waitFor(() => expect(engine.getState().playing).toBe(false));
    engine.toggle();
    await vi.waitFor(() => expect(engine.getState().playing).toBe(true));
    expect(fakeYouTube().calls.map((call) => call.name).filter((name) => name !== 'setVolume')).toEqual(['loadVideoById', 'pauseVideo', 'playVideo']);
  });

  it('an audius track shows its error, seek moves only time, and next moves on', async () => {
    const tracks = [audius('x'), yt('b')];
    engine.playList(tracks, 0);
    expect(engine.getState()).toMatchObject({ error: 'Dieser gespeicherte Titel ist nicht mehr verfügbar.', playing: false });
    engine.seek(42);
    expect(engine.getState().time).toBe(42);
    engine.toggle();
    expect(engine.getState().playing).toBe(false);
    expect(apiScripts(API_URL)).toHaveLength(0);
    engine.next();
    expect(engine.getState()).toMatchObject({ index: 1, error: '' });
  });

  it('seek on an audius track never touches the embedded player', async () => {
    await playYouTube([yt('a'), audius('x')]);
    engine.next();
    engine.seek(10);
    expect(fakeYouTube().callsNamed('seekTo')).toEqual([]);
  });

  it('reads the position of a YouTube track every 500 ms', async () => {
    await playYouTube([yt('a')]);
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    disconnect();
    disconnect = engine.connect();
    fakeYouTube().setTime(12.5);
    vi.advanceTimersByTime(499);
    expect(engine.getState().time).toBe(0);
    vi.advanceTimersByTime(1);
    expect(engine.getState().time).toBeGreaterThanOrEqual(12.5);
  });

  it('pauses the embedded player when the page becomes hidden', async () => {
    await playYouTube([yt('a')]);
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    delete (document as { visibilityState?: unknown }).visibilityState;
    expect(fakeYouTube().callsNamed('pauseVideo')).toHaveLength(1);
    await vi.waitFor(() => expect(engine.getState().playing).toBe(false));
  });

  it('shuffle, repeat and volume are plain state', () => {
    engine.setShuffle(true);
    engine.cycleRepeat();
    engine.cycleRepeat();
    engine.setVolume(0.3);
    expect(engine.getState()).toMatchObject({ shuffle: true, repeat: 'one', volume: 0.3 });
  });
});

describe('subscriptions', () => {
  it('a position change notifies only the progress subscribers', async () => {
    await playYouTube([yt('a')]);
    const controls = vi.fn();
    const progress = vi.fn();
    engine.subscribeControls(controls);
    engine.subscribeProgress(progress);
    const before = engine.getControls();
    engine.seek(20);
    expect(progress).toHaveBeenCalledTimes(1);
    expect(controls).not.toHaveBeenCalled();
    expect(engine.getControls()).toBe(before);
    expect(engine.getProgress()).toEqual({ time: 20, duration: 240 });
    expect(engine.getControls()).not.toHaveProperty('time');
  });
});

describe('taking up the session of the last run', () => {
  const session = (queue: Track[], index: number) => ({
    queue,
    index,
    positionSeconds: 42,
    durationSeconds: 240,
    shuffle: true,
    repeat: 'all' as const,
    volume: 0.3,
  });

  it('shows the queue paused, loads nothing and reports nothing until play, then starts at the stored position', async () => {
    const [a, b] = [yt('a'), yt('b')];
    engine.restoreSession(session([a, b], 1));
    expect(engine.getState()).toMatchObject({ current: b, index: 1, playing: false, time: 42, duration: 240, shuffle: true, repeat: 'all', volume: 0.3 });
    await settle(20);
    expect(apiScripts(API_URL)).toHaveLength(0);
    expect(reports).toEqual([]);

    engine.seek(50);
    expect(engine.getState().time).toBe(50);
    engine.toggle();
    serveFakeYouTubeApi();
    await vi.waitFor(() => expect(engine.getState().playing).toBe(true));
    expect(fakeYouTube().callsNamed('loadVideoById').map((call) => call.args)).toEqual([[b.id, 50]]);
    expect(fakeYouTube().callsNamed('setVolume')[0].args).toEqual([30]);
    expect(reports).toEqual([b.id]);
  });

  it('takes no session once a queue is playing, and a move starts the other track from its beginning', async () => {
    const [a, b] = [yt('a'), yt('b')];
    engine.restoreSession(session([a, b], 0));
    engine.restoreSession(session([b], 0));
    expect(engine.getState().queue).toEqual([a, b]);
    engine.next();
    serveFakeYouTubeApi();
    await vi.waitFor(() => expect(engine.getState().playing).toBe(true));
    expect(fakeYouTube().callsNamed('loadVideoById').map((call) => call.args)).toEqual([[b.id]]);
  });

  it('an unreadable session leaves the engine empty', () => {
    engine.restoreSession(null);
    expect(engine.getState()).toMatchObject({ queue: [], current: null, volume: 1 });
  });
});

describe('fading out for the sleep timer', () => {
  it('lowers the YouTube volume to silence, pauses, then puts the user volume back', async () => {
    engine.setVolume(0.8);
    await playYouTube([yt('a'), yt('b')]);
    vi.useFakeTimers();
    const volumeCallsBefore = fakeYouTube().callsNamed('setVolume').length;
    const faded = engine.fadeOutAndPause(1000);
    await vi.advanceTimersByTimeAsync(1000);
    expect(await faded).toBe(true);
    const calls = fakeYouTube().calls.slice(volumeCallsBefore + 1).filter((call) => call.name === 'setVolume' || call.name === 'pauseVideo');
    const ramp = calls.slice(0, calls.findIndex((call) => call.name === 'pauseVideo'));
    const levels = ramp.map((call) => call.args[0] as number);
    expect(levels.length).toBeGreaterThan(5);
    expect(levels.every((level, i) => i === 0 || level <= levels[i - 1])).toBe(true);
    expect(levels.at(-1)).toBe(0);
    expect(calls.slice(ramp.length).map((call) => [call.name, ...call.args])).toEqual([['pauseVideo'], ['setVolume', 80]]);
  });

  it('a pause by the user ends the fade with the volume back', async () => {
    await playYouTube([yt('a')]);
    vi.useFakeTimers();
    const faded = engine.fadeOutAndPause(10_000);
    await vi.advanceTimersByTimeAsync(5_000);
    fakeYouTube().fireState(2);
    expect(await faded).toBe(false);
    expect(fakeYouTube().callsNamed('setVolume').at(-1)!.args).toEqual([100]);
  });

  it('held at the track end, the queue stops instead of moving on', async () => {
    await playYouTube([yt('a'), yt('b')]);
    const held = vi.fn();
    engine.holdAtTrackEnd(held);
    fakeYouTube().fireState(0);
    expect(engine.getState()).toMatchObject({ index: 0, playing: false });
    expect(held).toHaveBeenCalledOnce();
    fakeYouTube().fireState(1);
    fakeYouTube().fireState(0);
    expect(engine.getState().index).toBe(1);
  });
});
