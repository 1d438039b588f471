// The root: the library owner around the player owner around the shell, and
// the add-to-playlist dialog beside the shell while a track waits for it.
import { useEffect } from 'react';
import { LibraryProvider, useLibrary } from '../state/LibraryProvider';
import { browserLocalAudioStore } from '../state/browserLocalAudioStore';
import { storageRoundTrip } from '../state/localAudioStoreIdb';
import { pageSaves } from '../state/pendingSaves';
import { answerQuit } from '../shell/quitAnswer';
import { AddToPlaylistDialog } from './library/AddToPlaylistDialog';
import { startAudioOutputs } from './player/useAudioOutputs';
import { AppShell } from './shell/AppShell';
import './styles/app.css';

function Root() {
  const { lib, addTarget } = useLibrary();
  // The remembered audio output applies from the start, in every layout.
  useEffect(() => void startAudioOutputs(), []);
  // Before the program ends, everything held back is written.
  useEffect(() => answerQuit(saveBeforeQuit), []);
  return (
    <>
      <AppShell />
      {addTarget && <AddToPlaylistDialog key={addTarget.id} track={addTarget} lib={lib} close={() => lib.askAdd(null)} />}
    </>
  );
}

/** Every pending write, then one read that the storage process answers only after taking them. */
async function saveBeforeQuit(): Promise<void> {
  await pageSaves.saveAll();
  if (typeof indexedDB !== 'undefined') await storageRoundTrip(indexedDB).catch(() => {});
}

export function App() {
  return (
    <LibraryProvider localAudioStore={browserLocalAudioStore()}>
      <Root />
    </LibraryProvider>
  );
}
