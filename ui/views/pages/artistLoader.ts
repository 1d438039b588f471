// The artist page's loading run: the profile, the catalogue search when the
// profile has no tracks, the 18-second limit and cancellation. Every result
// is applied only while its run is still wanted.
import type { ArtistHit } from '../../catalog/artistHits';
import type { ArtistPage } from '../../catalog/artistPage';
import type { Track } from '../../state/track';
import { searchTracksFor, type PageCatalog } from './pageCatalog';

export const ARTIST_LOAD_TIMEOUT_MS = 18_000;
export const ARTIST_LOADING_TEXT = 'Weitere Titel werden geladen …';
export const ARTIST_LOAD_FAILED_TEXT = 'Weitere Titel konnten gerade nicht geladen werden.';

export interface ArtistLoadEffects {
  setStatus(text: string): void;
  setProfile(profile: ArtistPage | null): void;
  setFallback(tracks: Track[]): void;
}

/** Starts loading; the returned function cancels it (the view going away, or a new artist). */
export function startArtistLoad(catalog: PageCatalog, name: string, hit: ArtistHit | undefined, effects: ArtistLoadEffects): () => void {
  const handle = new AbortController();
  const cancelled = () => handle.signal.aborted;
  effects.setStatus(ARTIST_LOADING_TEXT);
  const timer = setTimeout(() => {
    handle.abort();
    effects.setStatus(ARTIST_LOAD_FAILED_TEXT);
  }, ARTIST_LOAD_TIMEOUT_MS);

  void (async () => {
    try {
      let profile: ArtistPage | null;
      try {
        profile = await catalog.loadArtistPage(name, hit ?? null);
      } catch {
        profile = null;
      }
      if (cancelled()) return;
      effects.setProfile(profile);
      if (!profile || profile.tracks.length === 0) {
        const tracks = await searchTracksFor(catalog, name, handle.signal);
        if (cancelled()) return;
        effects.setFallback(tracks);
      }
      effects.setStatus('');
    } catch {
      if (!cancelled()) effects.setStatus(ARTIST_LOAD_FAILED_TEXT);
    } finally {
      clearTimeout(timer);
    }
  })();

  return () => {
    clearTimeout(timer);
    handle.abort();
  };
}
