// The one sleep timer of the player, shared by the player bar and the
// now-playing sheet.
import { createContext, useContext, useSyncExternalStore } from 'react';
import { PROVIDER_MISSING } from './playerMessages';
import type { SleepTimer, SleepTimerState } from './sleepTimer';

export const SleepTimerContext = createContext<SleepTimer | null>(null);

export function useSleepTimer(): { timer: SleepTimer; state: SleepTimerState } {
  const timer = useContext(SleepTimerContext);
  if (!timer) throw new Error(PROVIDER_MISSING);
  const state = useSyncExternalStore(timer.subscribe, timer.getState, timer.getState);
  return { timer, state };
}
