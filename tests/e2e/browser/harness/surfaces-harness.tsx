// The application shell with its real library and player owners, for the
// browser tests of the player surfaces: only the store of imported files is
// an in-page map, so stored files play without importing them first. The
// player is reachable on `window.__surfaces` to set up queues.
import { createRoot } from 'react-dom/client';
import { usePlayer, usePlayerProgress, type PlayerControls, type PlayerProgress } from '../../../../ui/player/PlayerProvider';
import { LibraryProvider } from '../../../../ui/state/LibraryProvider';
import type { LocalAudioStore } from '../../../../ui/state/localAudioStore';
import { AppShell } from '../../../../ui/views/shell/AppShell';
import '../../../../ui/views/styles/app.css';

export interface SurfacesHarness {
  files: Map<string, Blob>;
  player: PlayerControls | null;
  progress: PlayerProgress;
}

declare global {
  interface Window {
    __surfaces: SurfacesHarness;
  }
}

const harness: SurfacesHarness = { files: new Map(), player: null, progress: { time: 0, duration: 0 } };
window.__surfaces = harness;

const store: LocalAudioStore = {
  listLocalTracks: async () => [],
  readLocalTracks: async () => [],
  getLocalFile: async (id) => harness.files.get(id),
  importAudioFiles: async () => [],
};

function Expose() {
  harness.player = usePlayer();
  harness.progress = usePlayerProgress();
  return null;
}

createRoot(document.getElementById('root')!).render(
  <LibraryProvider localAudioStore={store} notifyImport={() => {}}>
    <AppShell />
    <Expose />
  </LibraryProvider>,
);
