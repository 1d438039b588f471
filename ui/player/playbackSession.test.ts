import { describe, expect, it, vi } from 'vitest';
import { pageSaves } from '../state/pendingSaves';
import { MemoryStorage } from '../state/memoryStorage';
import { PLAYBACK_SESSION_KEY } from '../state/storageKeys';
import type { Track } from '../state/track';
import { positionWorthWriting, readPlaybackSession, sessionOf, sessionText, withOfflineCovers, type PlaybackSession } from './playbackSession';
import { connectPlaybackSessionStore, readStoredSession, SESSION_WRITE_DELAY_MS, type SessionPlayer } from './playbackSessionStore';
import type { PlayerState } from './playerTypes';

const cover = 'data:image/jpeg;base64,AAAA';
const local: Track = { id: `local:${'a'.repeat(64)}`, title: 'Eigen', artist: 'Lokale Datei', thumb: cover, source: 'local' };
const video: Track = { id: 'abcdefghijk', title: 'Clip', artist: 'Band', thumb: 'https://i.ytimg.com/vi/abcdefghijk/hqdefault.jpg' };

const session: PlaybackSession = {
  queue: [{ ...local, thumb: '/favicon.svg' }, video],
  index: 1,
  positionSeconds: 61.5,
  durationSeconds: 200,
  shuffle: true,
  repeat: 'one',
  volume: 0.4,
};

describe('what is stored', () => {
  it('keeps queue, track, position, modes and volume, without the covers of imported files', () => {
    const state = { ...session, queue: [local, video], time: 61.5, duration: 200 };
    expect(sessionOf(state)).toEqual(session);
    expect(readPlaybackSession(sessionText(sessionOf(state)))).toEqual(session);
  });

  it('gives the covers back from the offline list, and nothing when none changes', () => {
    expect(withOfflineCovers(session.queue, [local])).toEqual([local, video]);
    expect(withOfflineCovers([local, video], [local])).toBeNull();
  });
});

describe('reading a stored session', () => {
  const stored = (over: Record<string, unknown>) => JSON.stringify({ version: 1, ...session, ...over });
  it.each([
    ['nothing', null],
    ['an empty text', ''],
    ['text that is not JSON', '{"version":1,'],
    ['a list', '[]'],
    ['another version', stored({ version: 2 })],
    ['an empty queue', stored({ queue: [], index: 0 })],
    ['a queue entry that is no track', stored({ queue: [video, { id: 'x' }] })],
    ['a queue that is no list', stored({ queue: 'abc' })],
    ['an index past the queue', stored({ index: 2 })],
    ['a fractional index', stored({ index: 0.5 })],
    ['a negative position', stored({ positionSeconds: -1 })],
    ['a position that is no number', stored({ positionSeconds: '61' })],
    ['an unknown repeat mode', stored({ repeat: 'always' })],
    ['shuffle that is no boolean', stored({ shuffle: 1 })],
    ['a volume above 1', stored({ volume: 1.5 })],
  ])('%s reads as no session', (_name, text) => {
    expect(readPlaybackSession(text)).toBeNull();
  });

  it('a store that throws reads as no session', () => {
    const throwing = { getItem: () => { throw new Error('denied'); } } as unknown as Storage;
    expect(readStoredSession(throwing)).toBeNull();
  });
});

it.each([
  [10, 14.9, false],
  [10, 15, true],
  [60, 2, true],
])('the position written at %s s is written again at %s s: %s', (written, now, worth) => {
  expect(positionWorthWriting(written, now)).toBe(worth);
});

describe('writing the session', () => {
  function fakePlayer(initial: Partial<PlayerState>) {
    let state: PlayerState = {
      queue: [], index: 0, current: null, playing: false, time: 0, duration: 0, shuffle: false, repeat: 'off', error: '', volume: 1, ...initial,
    };
    const controls = new Set<() => void>();
    const progress = new Set<() => void>();
    const player: SessionPlayer & { set(patch: Partial<PlayerState>): void } = {
      getState: () => state,
      subscribeControls: (l) => (controls.add(l), () => controls.delete(l)),
      subscribeProgress: (l) => (progress.add(l), () => progress.delete(l)),
      set(patch) {
        const before = state;
        state = { ...state, ...patch };
        if (Object.keys(patch).some((key) => key !== 'time')) controls.forEach((l) => l());
        if (before.time !== state.time) progress.forEach((l) => l());
      },
    };
    return player;
  }
  const storedPosition = (storage: Storage) => readPlaybackSession(storage.getItem(PLAYBACK_SESSION_KEY))?.positionSeconds;

  it('writes a change of track at once after a short pause, the position only every few seconds', () => {
    vi.useFakeTimers();
    try {
      const storage = new MemoryStorage();
      const setItem = vi.spyOn(storage, 'setItem');
      const player = fakePlayer({ queue: [video, local], index: 0, playing: true });
      const stop = connectPlaybackSessionStore(player, storage);
      player.set({ index: 1 });
      vi.advanceTimersByTime(SESSION_WRITE_DELAY_MS);
      expect(readPlaybackSession(storage.getItem(PLAYBACK_SESSION_KEY))?.index).toBe(1);
      for (let time = 0.25; time <= 12; time += 0.25) player.set({ time });
      // 48 position ticks, two written (at 5 s and at 10 s), plus the change of track.
      expect(setItem).toHaveBeenCalledTimes(3);
      expect(storedPosition(storage)).toBe(10);
      // A seek far away is written at once; leaving writes the exact position.
      player.set({ time: 100 });
      expect(storedPosition(storage)).toBe(100);
      player.set({ time: 101, playing: false });
      stop();
      expect(storedPosition(storage)).toBe(101);
    } finally {
      vi.useRealTimers();
    }
  });

  it('before the program ends writes what is gathered and the exact position, and nothing when all is written', async () => {
    vi.useFakeTimers();
    try {
      const storage = new MemoryStorage();
      const player = fakePlayer({ queue: [video, local], index: 0, playing: true });
      const stop = connectPlaybackSessionStore(player, storage);
      player.set({ index: 1, time: 3 });
      await pageSaves.saveAll();
      expect(readPlaybackSession(storage.getItem(PLAYBACK_SESSION_KEY))).toMatchObject({ index: 1, positionSeconds: 3 });
      // Written already: another writer's value stays.
      storage.setItem(PLAYBACK_SESSION_KEY, 'von anderswo');
      await pageSaves.saveAll();
      expect(storage.getItem(PLAYBACK_SESSION_KEY)).toBe('von anderswo');
      stop();
      storage.removeItem(PLAYBACK_SESSION_KEY);
      await pageSaves.saveAll();
      expect(storage.getItem(PLAYBACK_SESSION_KEY)).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('a full store keeps the player going and is tried again at the next change', () => {
    vi.useFakeTimers();
    try {
      const storage = new MemoryStorage(10);
      const player = fakePlayer({ queue: [video], index: 0 });
      const stop = connectPlaybackSessionStore(player, storage);
      player.set({ time: 30 });
      expect(storage.getItem(PLAYBACK_SESSION_KEY)).toBeNull();
      storage.capacityChars = Number.POSITIVE_INFINITY;
      player.set({ time: 40 });
      expect(storedPosition(storage)).toBe(40);
      stop();
    } finally {
      vi.useRealTimers();
    }
  });
});
