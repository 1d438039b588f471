import { describe, expect, it } from 'vitest';
import { createListenBrainzSettings } from '../state/listenBrainzSettings';
import type { Track } from '../state/track';
import { connectListenBrainz, type ListenedPlayer } from './listenBrainzSession';
import type { SubmitOutcome } from './listenBrainzSubmit';

const song: Track = { id: 'local:1', title: 'Lied', artist: 'Band', thumb: '', source: 'local' };
const other: Track = { id: 'local:2', title: 'Anderes', artist: 'Band', thumb: '', source: 'local' };

function fakePlayer() {
  const controls = new Set<() => void>();
  const progress = new Set<() => void>();
  let state = { current: null as Track | null, playing: false };
  let position = { time: 0, duration: 0 };
  const player: ListenedPlayer = {
    getState: () => state,
    getProgress: () => position,
    subscribeControls: (l) => (controls.add(l), () => controls.delete(l)),
    subscribeProgress: (l) => (progress.add(l), () => progress.delete(l)),
  };
  return {
    player,
    set(next: Partial<typeof state>) {
      state = { ...state, ...next };
      for (const l of controls) l();
    },
    /** Plays on from the current position in half-second ticks. */
    playFor(seconds: number, duration: number) {
      for (let t = 0; t < seconds; t += 0.5) {
        position = { time: position.time + 0.5, duration };
        for (const l of progress) l();
      }
    },
    seekTo(time: number, duration: number) {
      position = { time, duration };
      for (const l of progress) l();
    },
  };
}

function harness(outcomes: SubmitOutcome[] = [], token = 'secret-token') {
  const storage = new Map<string, string>();
  const storageLike = {
    getItem: (k: string) => storage.get(k) ?? null,
    setItem: (k: string, v: string) => void storage.set(k, v),
    removeItem: (k: string) => void storage.delete(k),
  } as unknown as Storage;
  const settings = createListenBrainzSettings(storageLike);
  settings.save(token, 'http://127.0.0.1:9');
  const sent: Array<{ apiBase: string; token: string; body: { listen_type: string; payload: Array<{ listened_at?: number }> } }> = [];
  const timers: Array<() => void> = [];
  let stored: string | null = null;
  const fake = fakePlayer();
  const deps = {
    settings,
    submit: async (apiBase: string, tokenSent: string, body: unknown) => {
      sent.push({ apiBase, token: tokenSent, body: body as (typeof sent)[number]['body'] });
      return outcomes.shift() ?? 'sent';
    },
    loadQueue: () => stored,
    saveQueue: (text: string) => void (stored = text),
    nowMs: () => 1_700_000_000_000,
    setTimer: (run: () => void) => {
      timers.push(run);
      return () => {};
    },
  };
  const stop = connectListenBrainz(fake.player, deps);
  return { fake, sent, timers, settings, deps, stop, stored: () => JSON.parse(stored ?? '[]') as unknown[] };
}

const kinds = (sent: Array<{ body: { listen_type: string } }>) => sent.map((s) => s.body.listen_type);

describe('ListenBrainz submissions', () => {
  it('announces a track when it sounds and submits one listen after half its length', async () => {
    const h = harness();
    h.fake.set({ current: song, playing: false });
    expect(h.sent).toEqual([]);
    h.fake.set({ playing: true });
    h.fake.playFor(29.5, 60);
    await Promise.resolve();
    expect(kinds(h.sent)).toEqual(['playing_now']);
    h.fake.playFor(1, 60);
    await expect.poll(() => kinds(h.sent)).toEqual(['playing_now', 'single']);
    expect(h.sent[1].body.payload[0].listened_at).toBe(1_700_000_000);
    expect(h.sent[1].token).toBe('secret-token');
    h.fake.playFor(20, 60);
    await Promise.resolve();
    expect(h.sent).toHaveLength(2);
    await expect.poll(() => h.stored()).toEqual([]);
  });

  it('does not count a seek as listening, nor a short track at all', async () => {
    const h = harness();
    h.fake.set({ current: song, playing: true });
    h.fake.seekTo(100, 120);
    h.fake.playFor(10, 120);
    h.fake.set({ current: other });
    h.fake.playFor(29, 29);
    await Promise.resolve();
    expect(kinds(h.sent)).toEqual(['playing_now', 'playing_now']);
  });

  it('keeps listens through an outage and sends them later in order in one batch', async () => {
    const h = harness(['sent', 'later', 'sent', 'later']);
    h.fake.set({ current: song, playing: true });
    h.fake.playFor(31, 60);
    await expect.poll(() => h.timers.length).toBe(1);
    h.fake.set({ current: other });
    h.fake.seekTo(0, 60);
    h.fake.playFor(31, 60);
    await expect.poll(() => h.stored()).toHaveLength(2);
    h.timers.shift()!();
    await expect.poll(() => h.stored()).toEqual([]);
    const last = h.sent.at(-1)!.body;
    expect(last.listen_type).toBe('import');
    expect(last.payload).toHaveLength(2);
  });

  it('stops sending once the token is refused, until another token is saved', async () => {
    const h = harness(['tokenRefused']);
    h.fake.set({ current: song, playing: true });
    await expect.poll(() => h.settings.get().tokenRefused).toBe(true);
    h.fake.playFor(31, 60);
    await Promise.resolve();
    expect(h.sent).toHaveLength(1);
    expect(h.stored()).toHaveLength(1);
    h.settings.save('secret-token', 'http://127.0.0.1:9');
    expect(h.settings.get().tokenRefused).toBe(true);
    h.settings.save('new-token', 'http://127.0.0.1:9');
    await expect.poll(() => h.stored()).toEqual([]);
    expect(h.sent.at(-1)!.token).toBe('new-token');
  });

  it('sends nothing without a token or with a server that cannot carry it', async () => {
    for (const server of ['http://listens.example.org', 'not an address']) {
      const h = harness([], '');
      h.settings.save('', '');
      h.fake.set({ current: song, playing: true });
      h.fake.playFor(31, 60);
      h.settings.save('token', server);
      await Promise.resolve();
      expect(h.sent).toEqual([]);
      expect(h.stored()).toHaveLength(1);
    }
  });
});
