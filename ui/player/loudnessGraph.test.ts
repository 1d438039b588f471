// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Track } from '../state/track';
import { LoudnessGraph } from './loudnessGraph';
import { PlayerEngine } from './playerEngine';
import { createYouTubeAdapter } from './youtubeAdapter';
import { resetYouTubeWindow } from './youtubeTestKit';

/** An audio context that records its nodes: each with connect and disconnect. */
function fakeContext() {
  const node = () => {
    const made = { connected: false, connect: (next: { connected: boolean }) => ((made.connected = true), next), disconnect: vi.fn(() => (made.connected = false)) };
    return made;
  };
  const nodes: ReturnType<typeof node>[] = [];
  const context = {
    state: 'running',
    destination: node(),
    createGain: () => {
      const gain = Object.assign(node(), { gain: { value: 1 } });
      nodes.push(gain);
      return gain;
    },
    createMediaElementSource: () => {
      const source = node();
      nodes.push(source);
      return source;
    },
    resume: async () => {},
  };
  return { context: context as unknown as AudioContext, nodes };
}

afterEach(() => vi.restoreAllMocks());

describe('releasing an element from the graph', () => {
  it('disconnects its source and gain, and leaves the element unrouted', async () => {
    const { context, nodes } = fakeContext();
    const graph = new LoudnessGraph({ createContext: () => context });
    const element = document.createElement('audio');
    await graph.apply(element, 0.5);
    expect(graph.isRouted(element)).toBe(true);
    expect(nodes.every((node) => node.connected)).toBe(true);

    graph.release(element);
    expect(graph.isRouted(element)).toBe(false);
    expect(nodes.every((node) => !node.connected)).toBe(true);
    graph.release(element);
    graph.release(document.createElement('audio'));
    expect(nodes.map((node) => node.disconnect.mock.calls.length)).toEqual([1, 1]);
  });

  it('the engine releases an element it replaces', async () => {
    resetYouTubeWindow();
    vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(() => Promise.resolve());
    vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {});
    vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
    URL.createObjectURL = vi.fn(() => 'blob:test/1');
    URL.revokeObjectURL = vi.fn();
    const loudness = new LoudnessGraph({ createContext: () => fakeContext().context });
    const release = vi.spyOn(loudness, 'release');
    const engine = new PlayerEngine(
      { onTrackStart: () => {}, getLocalFile: async () => new Blob(['x']) },
      { youtube: createYouTubeAdapter({ apiUrl: 'https://yt.invalid/api' }), mediaSession: null, loudness },
    );
    const disconnect = engine.connect();
    const audio: Track = { id: 'local:' + 'a'.repeat(64), title: 'a', artist: '', thumb: '/favicon.svg', source: 'local' };
    const video: Track = { ...audio, id: 'local:' + 'b'.repeat(64), video: true };
    engine.playList([audio, video], 0);
    await vi.waitFor(() => expect(URL.createObjectURL).toHaveBeenCalledTimes(1));
    const played = vi.mocked(HTMLMediaElement.prototype.play);
    await vi.waitFor(() => expect(played).toHaveBeenCalledTimes(1));
    const first = played.mock.contexts[0] as HTMLMediaElement;
    engine.next();
    expect(release).toHaveBeenCalledWith(first);
    disconnect();
    expect(release).toHaveBeenCalledTimes(2);
  });
});
