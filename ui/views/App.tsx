// Temporary root until the application shell lands: the real library and
// player providers around a plain page.
import { LibraryProvider, useLibrary } from '../state/LibraryProvider';
import type { Track } from '../state/track';
import { videoThumbnailUrl } from '../catalog/youtubeIds';

const SAMPLE_TRACK: Track = {
  id: 'jNQXAC9IVRw',
  title: 'Me at the zoo',
  artist: 'jawed',
  thumb: videoThumbnailUrl('jNQXAC9IVRw'),
  kind: 'video',
};

function LibraryPage() {
  const { lib } = useLibrary();
  return (
    <main className="studio-shell">
      <h1>KELO DEVED</h1>
      <p>Favoriten: {lib.favs.length}</p>
      <ul>
        {lib.favs.map((t) => (
          <li key={t.id}>
            {t.title} – {t.artist}
          </li>
        ))}
      </ul>
      <button type="button" onClick={() => lib.toggleFav(SAMPLE_TRACK)}>
        {lib.isFav(SAMPLE_TRACK) ? 'Beispiel aus Favoriten entfernen' : 'Beispiel zu Favoriten hinzufügen'}
      </button>
    </main>
  );
}

export function App() {
  return (
    <LibraryProvider>
      <LibraryPage />
    </LibraryProvider>
  );
}
