// The view the current route selects, with the narrow callbacks each view
// receives.
import type { ArtistHit } from '../../catalog/artistHits';
import type { LibraryContextValue } from '../../state/LibraryProvider';
import { librarySnapshot } from '../../state/librarySnapshot';
import type { Track } from '../../state/track';
import { AlbumPage, albumTracks } from '../library/AlbumPage';
import { LibraryView } from '../library/LibraryView';
import { ListView } from '../library/ListView';
import { ArtistView } from '../pages/ArtistView';
import { DownloadsView } from '../pages/DownloadsView';
import { HomeView } from '../pages/HomeView';
import { SettingsView } from '../pages/SettingsView';
import { SyncPanel } from '../pages/SyncPanel';
import { SearchView } from '../search/SearchView';
import { listBackRoute, type Route } from './route';

export interface RouteViewProps {
  route: Route;
  go: (route: Route) => void;
  library: LibraryContextValue;
}

export function RouteView({ route, go, library }: RouteViewProps) {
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
        <AlbumPage label={route.label} tracks={albumTracks(lib.offline, route.label)} lib={lib} />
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
