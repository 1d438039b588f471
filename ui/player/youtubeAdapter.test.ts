// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { YOUTUBE_UNREACHABLE } from './playerMessages';
import { createYouTubeAdapter } from './youtubeAdapter';
import { apiScripts, fakeYouTube, resetYouTubeWindow, serveFakeYouTubeApi, settle } from './youtubeTestKit';

const API_URL = 'https://www.youtube.com/iframe_api';

beforeEach(resetYouTubeWindow);
afterEach(() => vi.useRealTimers());

describe('loading the IFrame API', () => {
  it('shares one script and one player between early callers', async () => {
    const adapter = createYouTubeAdapter({ apiUrl: API_URL });
    const first = adapter.ensureYouTubePlayer();
    const second = adapter.ensureYouTubePlayer();
    expect(apiScripts(API_URL)).toHaveLength(1);
    expect(apiScripts(API_URL)[0].parentNode).toBe(document.head);
    serveFakeYouTubeApi();
    const [a, b] = await Promise.all([first, second]);
    expect(a).toBe(b);
    expect(fakeYouTube().constructed).toHaveLength(1);
    expect(adapter.readyPlayer()).toBe(a);
    await adapter.ensureYouTubePlayer();
    expect(fakeYouTube().constructed).toHaveLength(1);
  });

  it('creates the player on "yt-host" with the embedding parameters and the page origin', async () => {
    const adapter = createYouTubeAdapter({ apiUrl: API_URL });
    const ready = adapter.ensureYouTubePlayer();
    serveFakeYouTubeApi();
    await ready;
    const [{ elementId, options }] = fakeYouTube().constructed;
    expect(elementId).toBe('yt-host');
    expect(options).toMatchObject({
      width: '100%',
      height: '100%',
      playerVars: { playsinline: 1, rel: 0, modestbranding: 1, origin: window.location.origin },
    });
    expect(Object.keys(options.events as object).sort()).toEqual(['onAutoplayBlocked', 'onError', 'onReady', 'onStateChange']);
  });

  it('adds no script when the API is already in the page', async () => {
    serveFakeYouTubeApi({ holdApiReady: true });
    const adapter = createYouTubeAdapter({ apiUrl: API_URL });
    await adapter.ensureYouTubePlayer();
    expect(document.head.querySelectorAll('script')).toHaveLength(0);
    expect(fakeYouTube().constructed).toHaveLength(1);
  });

  it('gives up after 12 seconds without the ready callback, removes the script and loads afresh next time', async () => {
    vi.useFakeTimers();
    const adapter = createYouTubeAdapter({ apiUrl: API_URL });
    const outcome = adapter.ensureYouTubePlayer().then(
      () => 'ready',
      (error: Error) => error.message,
    );
    const firstScript = apiScripts(API_URL)[0];
    await vi.advanceTimersByTimeAsync(11_999);
    expect(apiScripts(API_URL)).toEqual([firstScript]);
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe(YOUTUBE_UNREACHABLE);
    expect(apiScripts(API_URL)).toHaveLength(0);

    const retry = adapter.ensureYouTubePlayer();
    const [secondScript] = apiScripts(API_URL);
    expect(secondScript).toBeDefined();
    expect(secondScript).not.toBe(firstScript);
    serveFakeYouTubeApi();
    await vi.advanceTimersByTimeAsync(10);
    await expect(retry).resolves.toBe(adapter.readyPlayer());
  });

  it('fails at once when the script cannot be fetched', async () => {
    const adapter = createYouTubeAdapter({ apiUrl: API_URL });
    const ready = adapter.ensureYouTubePlayer();
    apiScripts(API_URL)[0].dispatchEvent(new Event('error'));
    await expect(ready).rejects.toThrow(YOUTUBE_UNREACHABLE);
    expect(apiScripts(API_URL)).toHaveLength(0);
  });

  it('has no player before onReady, so early calls do nothing', async () => {
    const adapter = createYouTubeAdapter({ apiUrl: API_URL });
    const ready = adapter.ensureYouTubePlayer();
    serveFakeYouTubeApi({ holdPlayerReady: true });
    await settle();
    expect(fakeYouTube().constructed).toHaveLength(1);
    expect(adapter.readyPlayer()).toBeNull();
    fakeYouTube().playerReady();
    await expect(ready).resolves.toBe(adapter.readyPlayer());
  });
});

describe('player events', () => {
  it.each([
    ['playing', () => fakeYouTube().fireState(1), { kind: 'playing' }],
    ['paused', () => fakeYouTube().fireState(2), { kind: 'paused' }],
    ['ended', () => fakeYouTube().fireState(0), { kind: 'ended' }],
    ['buffering', () => fakeYouTube().fireState(3), { kind: 'none' }],
    ['cued', () => fakeYouTube().fireState(5), { kind: 'none' }],
    ['error 150', () => fakeYouTube().fireError(150), { kind: 'error', message: 'Dieser Titel ist für den eingebetteten Player gesperrt.' }],
    ['error 101', () => fakeYouTube().fireError(101), { kind: 'error', message: 'Dieser Titel ist für den eingebetteten Player gesperrt.' }],
    ['error 100', () => fakeYouTube().fireError(100), { kind: 'error', message: 'Dieser Titel konnte nicht geladen werden.' }],
    ['autoplay refusal', () => fakeYouTube().fireAutoplayBlocked(), { kind: 'autoplayBlocked', message: 'Klicke im Videoplayer auf Abspielen.' }],
  ])('%s reaches the listener', async (_name, fire, expected) => {
    const adapter = createYouTubeAdapter({ apiUrl: API_URL });
    const seen: unknown[] = [];
    adapter.setEffectListener((effect) => seen.push(effect));
    const ready = adapter.ensureYouTubePlayer();
    serveFakeYouTubeApi();
    await ready;
    fire();
    expect(seen).toEqual([expected]);
  });
});

describe('creating the player', () => {
  it('fails without the host element, forgets that creation, and creates the player on the next start', async () => {
    document.body.innerHTML = '';
    serveFakeYouTubeApi({ holdApiReady: true });
    const adapter = createYouTubeAdapter({ apiUrl: API_URL });
    await expect(adapter.ensureYouTubePlayer()).rejects.toThrow(YOUTUBE_UNREACHABLE);
    document.body.innerHTML = '<div id="yt-host"></div>';
    const player = await adapter.ensureYouTubePlayer();
    expect(player).toBe(adapter.readyPlayer());
    expect(fakeYouTube().constructed).toHaveLength(2);
    expect(document.querySelector('iframe#yt-host')).not.toBeNull();
  });
});
