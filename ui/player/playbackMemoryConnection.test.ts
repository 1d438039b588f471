// What counts as a track start for giving memory back: the rule's timing is
// tested with the rule (state/memoryGiveBack.test.ts); here, past its first
// interval, one change of the player's state each.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GIVE_BACK_AFTER_START_MS, PLAYBACK_GIVE_BACK_INTERVAL_MS } from '../state/memoryGiveBack';
import type { Track } from '../state/track';
import { connectPlaybackMemoryGiveBack, type StartingPlayer } from './playbackMemoryConnection';
import type { PlayerState } from './playerTypes';

const song: Track = { id: 'local:1', title: 'Lied', artist: 'Band', thumb: 'data:image/jpeg;base64,AAAA', source: 'local' };
const other: Track = { id: 'local:2', title: 'Anderes', artist: 'Band', thumb: '', source: 'local' };

type Place = Pick<PlayerState, 'current' | 'index'>;

function fakePlayer(first: Place) {
  const controls = new Set<() => void>();
  let state = first;
  const player: StartingPlayer = {
    getState: () => state,
    subscribeControls: (listener) => (controls.add(listener), () => controls.delete(listener)),
  };
  return {
    player,
    controls,
    set(next: Place) {
      state = next;
      for (const listener of controls) listener();
    },
  };
}

describe('track starts that have the engine give memory back', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each<[string, Place, Place, number]>([
    ['the next track', { current: song, index: 0 }, { current: other, index: 1 }, 1],
    ['the first track after none', { current: null, index: 0 }, { current: song, index: 0 }, 1],
    ['the same track at another place of the queue', { current: song, index: 0 }, { current: song, index: 3 }, 1],
    ['not: the queued track refreshed with its cover', { current: { ...song, thumb: '' }, index: 0 }, { current: song, index: 0 }, 0],
    ['not: the queue emptied', { current: song, index: 0 }, { current: null, index: 0 }, 0],
  ])('%s', (_, before, after, calls) => {
    const giveBack = vi.fn();
    const fake = fakePlayer(before);
    connectPlaybackMemoryGiveBack(fake.player, giveBack, new EventTarget());
    vi.advanceTimersByTime(PLAYBACK_GIVE_BACK_INTERVAL_MS);
    fake.set(before);
    fake.set(after);
    vi.advanceTimersByTime(GIVE_BACK_AFTER_START_MS);
    expect(giveBack).toHaveBeenCalledTimes(calls);
  });

  it.each(['wheel', 'keydown', 'pointerdown', 'scroll'])('puts the word off on the page\'s %s', (type) => {
    const giveBack = vi.fn();
    const page = new EventTarget();
    const fake = fakePlayer({ current: song, index: 0 });
    connectPlaybackMemoryGiveBack(fake.player, giveBack, page);
    vi.advanceTimersByTime(PLAYBACK_GIVE_BACK_INTERVAL_MS);
    fake.set({ current: other, index: 1 });
    vi.advanceTimersByTime(GIVE_BACK_AFTER_START_MS - 1);
    page.dispatchEvent(new Event(type));
    vi.advanceTimersByTime(GIVE_BACK_AFTER_START_MS - 1);
    expect(giveBack).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(giveBack).toHaveBeenCalledTimes(1);
  });

  it('stops listening and drops a waiting word when disconnected', () => {
    const giveBack = vi.fn();
    const page = new EventTarget();
    const removed = vi.spyOn(page, 'removeEventListener');
    const fake = fakePlayer({ current: song, index: 0 });
    const disconnect = connectPlaybackMemoryGiveBack(fake.player, giveBack, page);
    vi.advanceTimersByTime(PLAYBACK_GIVE_BACK_INTERVAL_MS);
    fake.set({ current: other, index: 1 });
    disconnect();
    vi.advanceTimersByTime(GIVE_BACK_AFTER_START_MS);
    expect(giveBack).not.toHaveBeenCalled();
    expect(fake.controls.size).toBe(0);
    expect(removed.mock.calls.map(([type]) => type).sort()).toEqual(['keydown', 'pointerdown', 'scroll', 'touchmove', 'wheel']);
  });
});
