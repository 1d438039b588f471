// Has the web engine give memory back now and then while the player keeps
// starting tracks (the rule is in state/memoryGiveBack.ts). A start is a
// new current track or a new place in the queue; the covers of a queued
// track being refreshed start nothing.
import { tellShell } from '../shell/bridge';
import { GIVE_BACK_MEMORY_COMMAND, giveBackDuringPlayback } from '../state/memoryGiveBack';
import type { PlayerState } from './playerTypes';

export interface StartingPlayer {
  getState(): Pick<PlayerState, 'current' | 'index'>;
  subscribeControls(listener: () => void): () => void;
}

const playingPlace = (state: Pick<PlayerState, 'current' | 'index'>) => (state.current ? { index: state.index, id: state.current.id } : null);

/** Starts watching for track starts; the returned function stops it and drops a word still waiting. */
export function connectPlaybackMemoryGiveBack(player: StartingPlayer, giveBack = () => tellShell(GIVE_BACK_MEMORY_COMMAND)): () => void {
  const memory = giveBackDuringPlayback(giveBack);
  let place = playingPlace(player.getState());
  const stop = player.subscribeControls(() => {
    const now = playingPlace(player.getState());
    if (now?.index === place?.index && now?.id === place?.id) return;
    place = now;
    if (now) memory.trackStarted();
  });
  return () => {
    stop();
    memory.dispose();
  };
}
