// Has the web engine give memory back now and then while the player keeps
// starting tracks (the rule is in state/memoryGiveBack.ts). A start is a
// new current track or a new place in the queue; the covers of a queued
// track being refreshed start nothing. The user's input is heard on the
// document, before any handler of the page's can stop it.
import { tellShell } from '../shell/bridge';
import { GIVE_BACK_MEMORY_COMMAND, giveBackDuringPlayback } from '../state/memoryGiveBack';
import type { PlayerState } from './playerTypes';

type PlayingState = Pick<PlayerState, 'current' | 'index'>;

export interface StartingPlayer {
  getState(): PlayingState;
  subscribeControls(listener: () => void): () => void;
}

/** What the user does that a give-back's held-up frame would spoil. */
const USER_INPUT = ['pointerdown', 'keydown', 'wheel', 'scroll', 'touchmove'] as const;

const playingPlace = (state: PlayingState) => (state.current ? { index: state.index, id: state.current.id } : null);

/** Starts watching for track starts; the returned function stops it and drops a word still waiting. */
export function connectPlaybackMemoryGiveBack(
  player: StartingPlayer,
  giveBack = () => tellShell(GIVE_BACK_MEMORY_COMMAND),
  page: EventTarget | undefined = typeof document === 'undefined' ? undefined : document,
): () => void {
  const memory = giveBackDuringPlayback(giveBack);
  const onInput = () => memory.userActed();
  for (const type of USER_INPUT) page?.addEventListener(type, onInput, { capture: true, passive: true });
  let place = playingPlace(player.getState());
  const stop = player.subscribeControls(() => {
    const now = playingPlace(player.getState());
    if (now?.index === place?.index && now?.id === place?.id) return;
    place = now;
    if (now) memory.trackStarted();
  });
  return () => {
    for (const type of USER_INPUT) page?.removeEventListener(type, onInput, { capture: true });
    stop();
    memory.dispose();
  };
}
