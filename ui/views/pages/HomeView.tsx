// The start page: the listening history to resume (or a built-in track), more
// by the artist heard last, shortcuts into the library, the newest imported
// files and the recent history.
import { useEffect, useState } from 'react';
import { IconChartBar, IconClock, IconHeart, IconList, IconPlayerPlayFilled, IconSearch, IconSettings } from '@tabler/icons-react';
import { usePlayer } from '../../player/PlayerProvider';
import type { Library } from '../../state/LibraryProvider';
import { useHydrating } from '../../state/useHydrating';
import type { Track } from '../../state/track';
import { TrackList } from '../library/TrackList';
import { AppMark } from '../shell/AppMark';
import type { Route } from '../shell/route';
import {
  COLLECTION_CARDS,
  FALLBACK_TRACKS,
  RECENT_ROWS,
  featureTrack,
  homeShortcuts,
  playableHistory,
  recommendations,
  seedArtist,
  type RecommendationAnswer,
  type Shortcut,
  type ShortcutIcon,
} from './homeModel';
import { livePageCatalog, searchTracksFor, type PageCatalog } from './pageCatalog';
import { Cover } from '../Cover';
import { iconLabel } from '../iconLabel';

export interface HomeViewProps {
  lib: Library;
  go: (route: Route) => void;
  catalog?: PageCatalog;
}

const SHORTCUT_ICONS: Record<ShortcutIcon, typeof IconHeart> = { heart: IconHeart, clock: IconClock, 'chart-bar': IconChartBar, list: IconList };

function ShortcutTile({ shortcut, go }: { shortcut: Shortcut; go: (route: Route) => void }) {
  const Icon = SHORTCUT_ICONS[shortcut.icon];
  return (
    <button type="button" className="tile glass" onClick={() => go(shortcut.route)}>
      <span className="tile-ic">
        <Icon aria-hidden />
      </span>
      <span>{shortcut.caption}</span>
    </button>
  );
}

function TrackCard({ track, onPlay, badge }: { track: Track; onPlay: () => void; badge?: boolean }) {
  return (
    <button type="button" className="card" onClick={onPlay}>
      <span className="card-art">
        <Cover className="card-cover" src={track.thumb} loading="lazy" />
        {badge && (
          <span className="recommendation-play" aria-hidden="true">
            <IconPlayerPlayFilled />
          </span>
        )}
      </span>
      <span className="title">{track.title}</span>
      <span className="sub">{track.artist}</span>
    </button>
  );
}

/** The last recommendation answer for the seed artist; a new seed starts a new search and drops the old one. */
function useRecommendationAnswer(catalog: PageCatalog, seed: string | undefined): RecommendationAnswer | null {
  const [answer, setAnswer] = useState<RecommendationAnswer | null>(null);
  useEffect(() => {
    if (seed === undefined) return;
    const handle = new AbortController();
    searchTracksFor(catalog, seed, handle.signal).then(
      (tracks) => {
        if (!handle.signal.aborted) setAnswer({ seed, tracks });
      },
      () => {
        // A failed search shows the fallback list, without a message.
      },
    );
    return () => handle.abort();
  }, [catalog, seed]);
  return answer;
}

export function HomeView({ lib, go, catalog = livePageCatalog }: HomeViewProps) {
  const { playList } = usePlayer();
  // The key is stored data: the starting frame shows the tiles of a first start.
  const withCharts = !useHydrating() && catalog.hasDataApiKey();
  const history = playableHistory(lib.recent);
  const feature = featureTrack(history);
  const seed = seedArtist(lib.recent, lib.favs);
  const answer = useRecommendationAnswer(catalog, seed);
  const recommended = recommendations(answer, seed, lib.recent);
  const collection = lib.offline.slice(0, COLLECTION_CARDS);
  const recentRows = history.slice(0, RECENT_ROWS);
  const hasHistory = history.length > 0;

  return (
    <div className="page home-page">
      <header className="head home-heading">
        <div>
          <div className="home-wordmark">
            <AppMark size={22} /> KELO DEVED
          </div>
          <h1>Entdecken</h1>
        </div>
        <div className="home-actions">
          <button type="button" className="icon glass" {...iconLabel('Musik finden')} onClick={() => go({ name: 'search' })}>
            <IconSearch aria-hidden />
          </button>
          <button type="button" className="icon glass" {...iconLabel('Einstellungen')} onClick={() => go({ name: 'settings' })}>
            <IconSettings aria-hidden />
          </button>
        </div>
      </header>

      <section className="listening-room home-feature">
        <Cover className="home-feature-art" src={feature.thumb} fetchPriority="high" whenFailed="hide" />
        <div className="room-copy">
          <div className="rail-label">{hasHistory ? 'WEITERHÖREN' : 'IM FOKUS'}</div>
          <h2>{feature.title}</h2>
          <p>{feature.artist}</p>
        </div>
        <button
          type="button"
          className="play-big home-feature-play"
          {...iconLabel(`Abspielen: ${feature.title}`)}
          onClick={() => (hasHistory ? playList(history, 0) : playList([...FALLBACK_TRACKS], 0))}
        >
          <IconPlayerPlayFilled aria-hidden />
        </button>
      </section>

      <section className="home-recommendations" aria-labelledby="recommendations">
        <h2 id="recommendations">{recommended.heading}</h2>
        <div className="cards">
          {recommended.tracks.map((track, index) => (
            <TrackCard key={track.id} track={track} badge onPlay={() => playList([...recommended.tracks], index)} />
          ))}
        </div>
      </section>

      <section className="tiles home-shortcuts" role="group" aria-label="Deine Bibliothek">
        {homeShortcuts(withCharts).map((shortcut) => (
          <ShortcutTile key={shortcut.caption} shortcut={shortcut} go={go} />
        ))}
      </section>

      {collection.length > 0 && (
        <section className="home-collection">
          <div className="sec-head">
            <h2>Aus deiner Sammlung</h2>
            <button type="button" className="link" onClick={() => go({ name: 'downloads' })}>
              Alle
            </button>
          </div>
          <div className="cards">
            {collection.map((track, index) => (
              <TrackCard key={track.id} track={track} onPlay={() => playList(lib.offline, index)} />
            ))}
          </div>
        </section>
      )}

      {hasHistory && (
        <section className="home-recent">
          <h2>Zuletzt gehört</h2>
          <TrackList tracks={recentRows} lib={lib} />
        </section>
      )}
    </div>
  );
}
