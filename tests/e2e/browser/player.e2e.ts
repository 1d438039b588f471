// The player engine in headless Chromium with its real media element:
// stored files from object URLs, streams, the embedded player (fake IFrame
// API served by routing), track-start reports and the hidden page.
import { describe, expect, it } from 'vitest';
import {
  localTrack,
  openHarness,
  playList,
  seen,
  setPageHidden,
  storeFile,
  youtubeTrack,
} from './harness/playerHarness';
import { harnessPagePerTest } from './harness/harnessPages';

const harness = harnessPagePerTest(openHarness);

const harnessValue = <T>(read: () => T) => harness.page.evaluate(read);
const reports = () => harnessValue(() => window.__harness.reports);
const history = () => harnessValue(() => window.__harness.history.map((track) => track.id));
const pollState = (timeout = 10_000) => expect.poll(() => seen(harness.page), { timeout });

describe('stored files', () => {
  it('plays a stored file from an object URL, reports it when it sounds and moves on at its end', async () => {
    const [a, b] = [localTrack('a'), localTrack('b')];
    await storeFile(harness.page, a.id, 'short-a.wav');
    await storeFile(harness.page, b.id, 'short-b.wav');
    await playList(harness.page, [a, b], 0);
    await pollState().toMatchObject({ currentId: a.id, playing: true, error: '' });
    expect(await reports()).toEqual([a.id]);
    const firstUrl = await harnessValue(() => window.__harness.createdUrls[0]);
    expect(await harnessValue(() => window.__harness.mediaElements[0].src)).toBe(firstUrl);

    await pollState().toMatchObject({ currentId: b.id, playing: true });
    // The element pauses before its end, so the successor is reported once, when it sounds.
    expect(await reports()).toEqual([a.id, b.id]);
    expect(await history()).toEqual([b.id, a.id]);
    expect(await harnessValue(() => window.__harness.revokedUrls)).toEqual([firstUrl]);
    expect((await seen(harness.page)).duration).toBeCloseTo(1.2, 1);
  });

  it('replacing the queue during playback releases the old file and reports the new track when it sounds', async () => {
    const [long, a] = [localTrack('long'), localTrack('a')];
    await storeFile(harness.page, long.id, 'long.wav');
    await storeFile(harness.page, a.id, 'short-a.wav');
    await playList(harness.page, [long], 0);
    await pollState().toMatchObject({ currentId: long.id, playing: true });
    await expect.poll(() => seen(harness.page).then((state) => state.time)).toBeGreaterThan(0.3);

    const atOnce = await harness.page.evaluate((tracks) => {
      window.__harness.player!.playList(tracks, 0);
      return { reports: [...window.__harness.reports], revoked: [...window.__harness.revokedUrls], created: [...window.__harness.createdUrls] };
    }, [a]);
    expect(atOnce.reports).toEqual([long.id]);
    expect(atOnce.revoked).toEqual(atOnce.created);

    await pollState().toMatchObject({ currentId: a.id, playing: true, error: '' });
    expect((await seen(harness.page)).time).toBeLessThan(1.2);
    expect(await reports()).toEqual([long.id, a.id]);
    expect(await history()).toEqual([a.id, long.id]);
    const element = await harnessValue(() => {
      const media = window.__harness.mediaElements;
      return { count: media.length, src: media[0].src, created: window.__harness.createdUrls };
    });
    expect(element.count).toBe(1);
    expect(element.src).toBe(element.created[1]);
  });

  it('shows an imported video in the bound slot and takes it out again for an audio track', async () => {
    const [video, audio] = [localTrack('v', { video: true }), localTrack('a')];
    await storeFile(harness.page, video.id, 'short-a.wav');
    await storeFile(harness.page, audio.id, 'long.wav');
    await playList(harness.page, [video, audio], 0);
    await pollState().toMatchObject({ currentId: video.id, playing: true });
    expect(await harness.page.locator('#video-slot > video.local-video-stage').count()).toBe(1);
    expect(await harness.page.evaluate(() => {
      const element = document.querySelector('video.local-video-stage') as HTMLVideoElement;
      return { controls: element.controls, inline: element.playsInline };
    })).toEqual({ controls: false, inline: true });
    await harness.page.evaluate(() => window.__harness.player!.next());
    await pollState().toMatchObject({ currentId: audio.id, playing: true });
    expect(await harness.page.locator('video').count()).toBe(0);
  });

  it.each([
    ['a file missing from the store', undefined, 'Diese Datei ist auf diesem Gerät nicht verfügbar.'],
    ['bytes no decoder accepts', 'noise.bin', 'Das Medienformat konnte auf diesem Gerät nicht abgespielt werden.'],
  ])('reports %s', async (_name, mediaName, message) => {
    const track = localTrack('x');
    if (mediaName) await storeFile(harness.page, track.id, mediaName);
    await playList(harness.page, [track, localTrack('y')], 0);
    await pollState().toMatchObject({ index: 0, playing: false, error: message });
    expect(await reports()).toEqual([]);
  });

  it('starts a file again when its row is clicked again after its start failed', async () => {
    const track = localTrack('x');
    await playList(harness.page, [track], 0);
    await pollState().toMatchObject({ playing: false, error: 'Diese Datei ist auf diesem Gerät nicht verfügbar.' });
    await playList(harness.page, [track], 0);
    await pollState().toMatchObject({ playing: false, error: 'Diese Datei ist auf diesem Gerät nicht verfügbar.' });
    await storeFile(harness.page, track.id, 'long.wav');
    await playList(harness.page, [track], 0);
    await pollState().toMatchObject({ currentId: track.id, playing: true, error: '' });
    expect(await reports()).toEqual([track.id]);
  });

  it('toggle pauses and resumes, and seek moves the element', async () => {
    const long = localTrack('long');
    await storeFile(harness.page, long.id, 'long.wav');
    await playList(harness.page, [long], 0);
    await pollState().toMatchObject({ playing: true });
    await harness.page.evaluate(() => window.__harness.player!.toggle());
    await pollState().toMatchObject({ playing: false });
    await harness.page.evaluate(() => window.__harness.player!.seek(20));
    expect(await harnessValue(() => window.__harness.mediaElements[0].currentTime)).toBe(20);
    await harness.page.evaluate(() => window.__harness.player!.toggle());
    await pollState().toMatchObject({ playing: true });
    expect((await seen(harness.page)).time).toBeGreaterThanOrEqual(20);
    expect(await reports()).toEqual([long.id, long.id]);
  });
});

describe('repeat, restart and media controls', () => {
  it('repeat "one" restarts a stored file in place from 0 with the same object URL', async () => {
    const a = localTrack('a');
    await storeFile(harness.page, a.id, 'short-a.wav');
    await harness.page.evaluate(() => {
      window.__harness.player!.cycleRepeat();
      window.__harness.player!.cycleRepeat();
    });
    await playList(harness.page, [a, localTrack('b')], 0);
    await pollState().toMatchObject({ playing: true });
    // The element pauses at its end and sounds again: one report per start.
    await expect.poll(reports, { timeout: 10_000 }).toEqual([a.id, a.id]);
    await pollState().toMatchObject({ index: 0, playing: true });
    expect(await harnessValue(() => window.__harness.createdUrls.length)).toBe(1);
    expect(await harnessValue(() => window.__harness.revokedUrls.length)).toBe(0);
  });

  it('playList of the current track restarts it from 0 and resumes it without loading it again', async () => {
    const long = localTrack('long');
    await storeFile(harness.page, long.id, 'long.wav');
    await playList(harness.page, [long], 0);
    await expect.poll(() => seen(harness.page).then((state) => state.time), { timeout: 15_000 }).toBeGreaterThan(0.5);
    await harness.page.evaluate(() => window.__harness.player!.toggle());
    await pollState().toMatchObject({ playing: false });
    await playList(harness.page, [{ ...long }], 0);
    await pollState().toMatchObject({ playing: true });
    expect((await seen(harness.page)).time).toBeLessThan(0.5);
    expect(await harnessValue(() => window.__harness.createdUrls.length)).toBe(1);
  });

  it('offers play, pause, next, previous and seek to the media controls while a stored file is current, and nothing for YouTube', async () => {
    const [a, b] = [localTrack('long'), localTrack('b')];
    await storeFile(harness.page, a.id, 'long.wav');
    await storeFile(harness.page, b.id, 'long.wav');
    const video = youtubeTrack('yt1');
    await playList(harness.page, [a, b, video], 0);
    await pollState().toMatchObject({ currentId: a.id, playing: true });
    expect(await harnessValue(() => Object.keys(window.__harness.sessionHandlers).sort())).toEqual(['nexttrack', 'pause', 'play', 'previoustrack', 'seekto']);

    await harness.page.evaluate(() => window.__harness.sessionHandlers.pause!({ action: 'pause' }));
    await pollState().toMatchObject({ playing: false });
    expect(await harness.page.evaluate(() => navigator.mediaSession.playbackState)).toBe('paused');
    await harness.page.evaluate(() => window.__harness.sessionHandlers.seekto!({ action: 'seekto', seekTime: 12 }));
    expect(await harnessValue(() => window.__harness.mediaElements[0].currentTime)).toBe(12);
    await harness.page.evaluate(() => window.__harness.sessionHandlers.play!({ action: 'play' }));
    await pollState().toMatchObject({ playing: true });
    expect(await harness.page.evaluate(() => navigator.mediaSession.playbackState)).toBe('playing');

    await harness.page.evaluate(() => window.__harness.sessionHandlers.nexttrack!({ action: 'nexttrack' }));
    await pollState().toMatchObject({ currentId: b.id, playing: true });
    expect(await harness.page.evaluate(() => navigator.mediaSession.metadata?.title)).toBe(b.title);
    // The previous-track action moves back even past 3 s.
    await expect.poll(() => seen(harness.page).then((state) => state.time)).toBeGreaterThan(0.2);
    await harness.page.evaluate(() => window.__harness.player!.seek(10));
    await harness.page.evaluate(() => window.__harness.sessionHandlers.previoustrack!({ action: 'previoustrack' }));
    await pollState().toMatchObject({ currentId: a.id });

    await playList(harness.page, [a, b, video], 2);
    await pollState().toMatchObject({ currentId: video.id, playing: true });
    expect(await harnessValue(() => Object.keys(window.__harness.sessionHandlers))).toEqual([]);
    expect(await harness.page.evaluate(() => ({ metadata: navigator.mediaSession.metadata, state: navigator.mediaSession.playbackState }))).toEqual({
      metadata: null,
      state: 'none',
    });
  });
});

describe('tracks that are not stored files', () => {
  it('an "audius" track shows its error, seek moves only the time, and next moves on', async () => {
    const a = localTrack('a');
    await storeFile(harness.page, a.id, 'short-a.wav');
    const gone = { id: 'audius:abc', title: 'Alt', artist: '', thumb: '/favicon.svg', source: 'audius' };
    await playList(harness.page, [gone, a], 0);
    await pollState().toMatchObject({ index: 0, playing: false, error: 'Dieser gespeicherte Titel ist nicht mehr verfügbar.' });
    await harness.page.evaluate(() => window.__harness.player!.seek(42));
    await pollState().toMatchObject({ time: 42, playing: false });
    expect(await harnessValue(() => window.__harness.mediaElements.length)).toBe(0);
    await harness.page.evaluate(() => window.__harness.player!.next());
    await pollState().toMatchObject({ index: 1, playing: true, error: '' });
    expect(await reports()).toEqual([a.id]);
  });

  it('plays a "commons" stream and shows it in the media controls; refuses one from another host', async () => {
    await harness.page.route('https://upload.wikimedia.org/wikipedia/commons/**', async (route) => {
      const response = await harness.page.request.get(`${harness.origin}/media/long.wav`);
      await route.fulfill({ status: 200, contentType: 'audio/wav', body: await response.body() });
    });
    const stream = (id: string, url: string) => ({ id, title: `Stream ${id}`, artist: 'Commons', thumb: '/favicon.svg', source: 'commons', stream: url });
    const good = stream('c1', 'https://upload.wikimedia.org/wikipedia/commons/a/ab/Tone.wav');
    const foreign = stream('c2', 'https://upload.wikimedia.org.example/wikipedia/commons/a/ab/Tone.wav');
    await playList(harness.page, [good, foreign], 0);
    await pollState().toMatchObject({ currentId: 'c1', playing: true, error: '' });
    expect(await harness.page.evaluate(() => ({
      title: navigator.mediaSession.metadata?.title,
      artist: navigator.mediaSession.metadata?.artist,
      state: navigator.mediaSession.playbackState,
    }))).toEqual({ title: 'Stream c1', artist: 'Commons', state: 'playing' });

    await harness.page.evaluate(() => window.__harness.player!.next());
    await pollState().toMatchObject({ currentId: 'c2', playing: false, error: 'Dieser Audiostream ist nicht verfügbar.' });
    expect(await harnessValue(() => window.__harness.mediaElements[0].hasAttribute('src'))).toBe(false);
  });
});

describe('the embedded player and the hidden page', () => {
  it('hiding the page pauses a YouTube track', async () => {
    const video = youtubeTrack('yt1');
    await playList(harness.page, [video], 0);
    await pollState().toMatchObject({ currentId: video.id, playing: true, duration: 240 });
    expect(await harnessValue(() => (window as unknown as { __fakeYT: { constructed: { elementId: string }[] } }).__fakeYT.constructed.map((c) => c.elementId))).toEqual(['yt-host']);
    await expect.poll(() => seen(harness.page).then((state) => state.time), { timeout: 3000 }).toBeGreaterThan(0);
    await setPageHidden(harness.page, true);
    await pollState().toMatchObject({ playing: false });
    expect(await reports()).toEqual([video.id]);
  });

  it('hiding the page leaves a stored file playing', async () => {
    const long = localTrack('long');
    await storeFile(harness.page, long.id, 'long.wav');
    await playList(harness.page, [long], 0);
    await pollState().toMatchObject({ playing: true });
    await setPageHidden(harness.page, true);
    const before = (await seen(harness.page)).time;
    await expect.poll(() => seen(harness.page).then((state) => state.time)).toBeGreaterThan(before + 0.5);
    expect((await seen(harness.page)).playing).toBe(true);
    expect(await harnessValue(() => window.__harness.mediaElements[0].paused)).toBe(false);
  });

  it('moving from a YouTube track to a stored file pauses the embedded player and reports the file when it sounds', async () => {
    const video = youtubeTrack('yt1');
    const a = localTrack('a');
    await storeFile(harness.page, a.id, 'short-a.wav');
    await playList(harness.page, [video, a], 0);
    await pollState().toMatchObject({ currentId: video.id, playing: true });
    const atOnce = await harness.page.evaluate(() => {
      window.__harness.player!.next();
      return [...window.__harness.reports];
    });
    expect(atOnce).toEqual([video.id]);
    await pollState().toMatchObject({ currentId: a.id, playing: true });
    const calls = await harnessValue(() => (window as unknown as { __fakeYT: { calls: { name: string }[] } }).__fakeYT.calls.map((c) => c.name));
    expect(calls).toContain('pauseVideo');
    expect(await history()).toEqual([a.id, video.id]);
  });
});
