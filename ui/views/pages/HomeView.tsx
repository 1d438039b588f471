// Stand-in for the start page until its full version lands: a heading, the
// ways into the library and the listening history.
import type { Library } from '../../state/LibraryProvider';
import { TrackList } from '../library/TrackList';
import type { Route } from '../shell/route';

export interface HomeViewProps {
  lib: Library;
  go: (route: Route) => void;
}

export function HomeView({ lib, go }: HomeViewProps) {
  return (
    <div className="page home-page">
      <header className="head home-heading">
        <h1>Entdecken</h1>
      </header>
      <div className="actions">
        <button type="button" className="pill" onClick={() => go({ name: 'search' })}>
          Musik finden
        </button>
        <button type="button" className="pill" onClick={() => go({ name: 'list', kind: 'recent' })}>
          Zuletzt gehört
        </button>
        <button type="button" className="pill" onClick={() => go({ name: 'list', kind: 'charts' })}>
          Charts
        </button>
      </div>
      {lib.recent.length > 0 && (
        <section>
          <h2>Zuletzt gehört</h2>
          <TrackList tracks={lib.recent.slice(0, 8)} lib={lib} />
        </section>
      )}
    </div>
  );
}
