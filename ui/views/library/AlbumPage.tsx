// The imported tracks of one album. The page has no back button.
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { WindowedTrackList } from '../pages/WindowedTrackList';

export function albumTracks(offline: readonly Track[], album: string): Track[] {
  return offline.filter((track) => track.album === album);
}

export function AlbumPage({ label, tracks, lib }: { label: string; tracks: readonly Track[]; lib: Library }) {
  return (
    <div className="page album-page">
      <header className="head">
        <h1>{label}</h1>
      </header>
      <WindowedTrackList tracks={tracks} lib={lib} />
    </div>
  );
}
