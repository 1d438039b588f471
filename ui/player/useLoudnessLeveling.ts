// The "Lautstärke angleichen" setting, owned by the player provider (which
// keeps it in storage and hands it to the engine) and switched in the settings.
import { createContext, useContext } from 'react';
import { PROVIDER_MISSING } from './playerMessages';

export interface LoudnessLevelingSetting {
  on: boolean;
  setOn(on: boolean): void;
}

export const LoudnessLevelingContext = createContext<LoudnessLevelingSetting | null>(null);

export function useLoudnessLeveling(): LoudnessLevelingSetting {
  const setting = useContext(LoudnessLevelingContext);
  if (!setting) throw new Error(PROVIDER_MISSING);
  return setting;
}
