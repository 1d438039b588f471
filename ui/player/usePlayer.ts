// How views read the player. Two subscriptions, so that the position, which
// changes several times a second, re-renders only the few places showing it.
// While the page takes over the starting frame built into index.html, both
// read as on a first start (see useHydrating); the restored queue shows in
// the render right after.
import { createContext, useCallback, useContext, useSyncExternalStore } from 'react';
import type { PlayerEngine } from './playerEngine';
import { PROVIDER_MISSING } from './playerMessages';
import type { PlayerControls, PlayerProgress } from './playerTypes';

export const PlayerEngineContext = createContext<PlayerEngine | null>(null);

function useEngine(): PlayerEngine {
  const engine = useContext(PlayerEngineContext);
  if (!engine) throw new Error(PROVIDER_MISSING);
  return engine;
}

/** Every member of the player except `time` and `duration` (see usePlayerProgress). */
export function usePlayer(): PlayerControls {
  const engine = useEngine();
  return useSyncExternalStore(engine.subscribeControls, engine.getControls, engine.getFirstStartControls);
}

/** `time` and `duration` of the current track. */
export function usePlayerProgress(): PlayerProgress {
  const engine = useEngine();
  return useSyncExternalStore(engine.subscribeProgress, engine.getProgress, engine.getFirstStartProgress);
}

/** When a reader hears of a change: e.g. with the next frame of a view's own timer, so that both are drawn together. */
export interface ChangeTiming {
  withNextFrame(change: () => void): void;
  cancel(change: () => void): void;
}

/**
 * One value derived from the position, such as the active lyric line: the
 * reader re-renders only when that value changes, not on every tick. The
 * selector must return a primitive or a value that stays identical. With a
 * `timing`, the re-render waits for it.
 */
export function usePlayerProgressSelector<T>(select: (progress: PlayerProgress) => T, timing?: ChangeTiming): T {
  const engine = useEngine();
  const read = () => select(engine.getProgress());
  const readFirstStart = () => select(engine.getFirstStartProgress());
  const subscribe = useCallback(
    (listener: () => void) => {
      if (!timing) return engine.subscribeProgress(listener);
      const unsubscribe = engine.subscribeProgress(() => timing.withNextFrame(listener));
      return () => {
        unsubscribe();
        timing.cancel(listener);
      };
    },
    [engine, timing],
  );
  return useSyncExternalStore(subscribe, read, readFirstStart);
}

/** Reads the exact position when asked (in an event handler), without re-rendering on its changes. */
export function usePlayerProgressReader(): () => PlayerProgress {
  return useEngine().getProgress;
}
