// @vitest-environment jsdom
// Where the engine points the media element for a stored file: the address
// the stored-file worker serves it at, or an object URL where no worker
// does; and that either is let go when the track stops being current.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Track } from '../state/track';
import { PlayerEngine } from './playerEngine';
import { createYouTubeAdapter } from './youtubeAdapter';
import { resetYouTubeWindow } from './youtubeTestKit';

const track = (letter: string): Track => ({ id: 'local:' + letter.repeat(64), title: letter, artist: '', thumb: '/favicon.svg', source: 'local' });
const first = track('a');
const second = track('b');

let engine: PlayerEngine | undefined;
let disconnect: (() => void) | undefined;
let playedBy: HTMLMediaElement[];

beforeEach(() => {
  resetYouTubeWindow();
  playedBy = [];
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(function (this: HTMLMediaElement) {
    playedBy.push(this);
    return Promise.resolve();
  });
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
  let made = 0;
  URL.createObjectURL = vi.fn(() => `blob:test/${++made}`);
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => {
  disconnect?.();
  engine = undefined;
  vi.restoreAllMocks();
});

function start(storedMediaUrl?: (id: string) => Promise<string | undefined>): PlayerEngine {
  engine = new PlayerEngine(
    { onTrackStart: () => {}, getLocalFile: async () => new Blob(['x']) },
    { youtube: createYouTubeAdapter({ apiUrl: 'https://yt.invalid/api' }), mediaSession: null, storedMediaUrl },
  );
  disconnect = engine.connect();
  return engine;
}

const sourceOf = (element: HTMLMediaElement) => element.getAttribute('src');

describe('the source of a stored file', () => {
  it('is the worker address where a worker serves it, with no object URL made or released', async () => {
    const player = start(async (id) => `/stored-media/${id}`);
    player.playList([first, second], 0);
    await vi.waitFor(() => expect(playedBy).toHaveLength(1));
    expect(sourceOf(playedBy[0])).toBe(`/stored-media/${first.id}`);
    player.next();
    await vi.waitFor(() => expect(playedBy).toHaveLength(2));
    expect(sourceOf(playedBy[1])).toBe(`/stored-media/${second.id}`);
    expect(URL.createObjectURL).not.toHaveBeenCalled();
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
  });

  it.each([
    ['no worker serves it', async () => undefined],
    ['the worker address cannot be had', async () => Promise.reject(new Error('no worker'))],
  ])('is an object URL where %s, released when the next track starts', async (_, storedMediaUrl) => {
    const player = start(storedMediaUrl);
    player.playList([first, second], 0);
    await vi.waitFor(() => expect(playedBy).toHaveLength(1));
    expect(sourceOf(playedBy[0])).toBe('blob:test/1');
    player.next();
    await vi.waitFor(() => expect(playedBy).toHaveLength(2));
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:test/1');
    expect(sourceOf(playedBy[1])).toBe('blob:test/2');
  });

  it('of a start superseded while the address was asked for is never set', async () => {
    let answerFirst!: (url: string) => void;
    const player = start((id) => (id === first.id ? new Promise((resolve) => (answerFirst = resolve)) : Promise.resolve(`/stored-media/${id}`)));
    player.playList([first, second], 0);
    await vi.waitFor(() => expect(answerFirst).toBeDefined());
    player.next();
    await vi.waitFor(() => expect(playedBy).toHaveLength(1));
    answerFirst(`/stored-media/${first.id}`);
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(playedBy).toHaveLength(1);
    expect(sourceOf(playedBy[0])).toBe(`/stored-media/${second.id}`);
  });
});
