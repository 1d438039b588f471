// Stand-in for the device sync panel until its full version lands.
import type { LibrarySnapshot } from '../../state/librarySnapshot';

export interface SyncPanelProps {
  snapshot: LibrarySnapshot;
  apply: (snapshot: LibrarySnapshot) => void;
}

export function SyncPanel({ snapshot }: SyncPanelProps) {
  return (
    <section className="panel sync-panel">
      <h2>Geräte-Sync</h2>
      <p className="sub">
        {snapshot.favs.length} Lieblingssongs · {snapshot.playlists.length} Playlists
      </p>
    </section>
  );
}
