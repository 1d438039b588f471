// The view the current route selects, with the narrow callbacks each view
// receives. Only the start page is part of the first script; every other
// page's code is fetched once the first frame is up (main.tsx), so opening a
// page later never suspends: a suspended page is revealed no sooner than
// 300 ms after its (empty) fallback showed, which held the first open of the
// downloads page for 320 ms however fast its code came.
import { Suspense } from 'react';
import type { ArtistHit } from '../../catalog/artistHits';
import type { LibraryContextValue } from '../../state/LibraryProvider';
import { librarySnapshot } from '../../state/librarySnapshot';
import type { Track } from '../../state/track';
import { HomeView } from '../pages/HomeView';
import { lazyView } from './lazyView';
import { listBackRoute, type Route } from './route';

const AlbumOfCollection = lazyView(() =>
  import('../library/AlbumPage').then(({ AlbumPage, albumTracks }) =>
    function AlbumOfCollection({ label, lib }: { label: string; lib: LibraryContextValue['lib'] }) {
      return <AlbumPage label={label} tracks={albumTracks(lib.offline, label)} lib={lib} />;
    },
  ),
);
const LibraryView = lazyView(() => import('../library/LibraryView').then((m) => m.LibraryView));
const ListView = lazyView(() => import('../library/ListView').then((m) => m.ListView));
const ArtistView = lazyView(() => import('../pages/ArtistView').then((m) => m.ArtistView));
const DownloadsView = lazyView(() => import('../pages/DownloadsView').then((m) => m.DownloadsView));
const SettingsView = lazyView(() => import('../pages/SettingsView').then((m) => m.SettingsView));
const SyncPanel = lazyView(() => import('../pages/SyncPanel').then((m) => m.SyncPanel));
const SearchView = lazyView(() => import('../search/SearchView').then((m) => m.SearchView));

/** Fetches the code of every page (after start, and in tests to render pages without waiting). */
export function preloadRouteViews(): Promise<void[]> {
  return Promise.all([AlbumOfCollection, LibraryView, ListView, ArtistView, DownloadsView, SettingsView, SyncPanel, SearchView].map((view) => view.preload()));
}

export interface RouteViewProps {
  route: Route;
  go: (route: Route) => void;
  library: LibraryContextValue;
}

export function RouteView(props: RouteViewProps) {
  return (
    <Suspense fallback={null}>
      <RouteContent {...props} />
    </Suspense>
  );
}

function RouteContent({ route, go, library }: RouteViewProps) {
  const { lib } = library;
  switch (route.name) {
    case 'home':
      return <HomeView lib={lib} go={go} />;
    case 'search':
      return (
        <SearchView
          lib={lib}
          submittedQuery={route.query}
          revision={route.revision}
          openArtist={(label: string, seed: Track[], hit?: ArtistHit) => go({ name: 'artist', label, seed, hit })}
        />
      );
    case 'artist':
      return <ArtistView name={route.label} seed={route.seed} hit={route.hit} lib={lib} back={() => go({ name: 'search' })} />;
    case 'list':
      return <ListView view={route} lib={lib} back={() => go(listBackRoute(route))} />;
    case 'library':
      return <LibraryView lib={lib} go={go} />;
    case 'collection':
      return route.group === 'artist' ? (
        <ArtistView name={route.label} lib={lib} back={() => go({ name: 'library' })} />
      ) : (
        <AlbumOfCollection label={route.label} lib={lib} />
      );
    case 'downloads':
      return <DownloadsView lib={lib} importFiles={library.importFiles} importStatus={library.importStatus} />;
    case 'settings':
      return (
        <>
          <SettingsView region={lib.region} setRegion={library.setRegion} back={() => go({ name: 'home' })} />
          <SyncPanel
            snapshot={librarySnapshot(lib)}
            apply={library.applySync}
          />
        </>
      );
  }
}
