// The program's one connection to the shell's audio outputs, with the last
// choice kept in the page's storage; started once by the app and read by
// the output button.
import { useSyncExternalStore } from 'react';
import { connectAudioOutputs, type AudioOutputs, type AudioOutputState } from '../../shell/audioOutput';
import { AUDIO_OUTPUT_KEY } from '../../state/storageKeys';
import { browserLocalStorage } from '../../state/webStorage';

let connection: AudioOutputs | null | undefined;

function storedChoice() {
  return {
    read: () => browserLocalStorage()?.getItem(AUDIO_OUTPUT_KEY) ?? '',
    write: (name: string) => {
      try {
        browserLocalStorage()?.setItem(AUDIO_OUTPUT_KEY, name);
      } catch {
        // A full store keeps the choice for this run only.
      }
    },
  };
}

/** Connects once (outside the shell: nothing); later calls return the same connection. */
export function startAudioOutputs(): AudioOutputs | null {
  if (connection === undefined) connection = connectAudioOutputs(storedChoice());
  return connection;
}

const noOutputs = () => null;
const noSubscription = () => () => {};

/** The shell's outputs and choice, or null while there is nothing to choose. */
export function useAudioOutputs(): { state: AudioOutputState | null; chooseOutput: (name: string) => Promise<void> } {
  const outputs = startAudioOutputs();
  // The starting frame built into index.html shows no outputs; the shell's
  // answer shows in the render after the page has taken it over.
  const snapshot = outputs?.state ?? noOutputs;
  const state = useSyncExternalStore(outputs?.subscribe ?? noSubscription, snapshot, noOutputs);
  return { state, chooseOutput: (name) => outputs?.chooseOutput(name) ?? Promise.reject(new Error('no shell')) };
}
