// The rail: brand, pin button, the navigation entries and the playlists.
import type { ComponentType } from 'react';
import {
  IconBooks,
  IconChevronDown,
  IconHeart,
  IconHome,
  IconList,
  IconPin,
  IconPinnedOff,
  IconSearch,
  IconSettings,
} from '@tabler/icons-react';
import type { Playlist } from '../../state/track';
import { AppMark } from './AppMark';
import { isRouteCurrent, sidebarTargetRoute, type Route, type SidebarTarget } from './route';
import { iconLabel } from '../iconLabel';

interface Entry {
  target: SidebarTarget;
  label: string;
  Icon: ComponentType<{ 'aria-hidden'?: boolean }>;
}

const DISCOVER: Entry[] = [
  { target: 'home', label: 'Startseite', Icon: IconHome },
  { target: 'search', label: 'Suche', Icon: IconSearch },
];

const YOUR_MUSIC: Entry[] = [
  { target: 'library', label: 'Bibliothek', Icon: IconBooks },
  { target: 'fav', label: 'Lieblingssongs', Icon: IconHeart },
  { target: 'playlists', label: 'Playlists', Icon: IconList },
  { target: 'downloads', label: 'Downloads', Icon: IconChevronDown },
  { target: 'settings', label: 'Einstellungen', Icon: IconSettings },
];

export interface SidebarProps {
  route: Route;
  go: (route: Route) => void;
  playlists: readonly Playlist[];
  railPinned: boolean;
  toggleRailPinned: () => void;
  inert: boolean;
}

export function Sidebar({ route, go, playlists, railPinned, toggleRailPinned, inert }: SidebarProps) {
  const entry = ({ target, label, Icon }: Entry) => (
    <button
      key={target}
      type="button"
      className="rail-entry"
      aria-current={isRouteCurrent(target, route) ? 'page' : undefined}
      onClick={() => go(sidebarTargetRoute(target))}
    >
      <Icon aria-hidden />
      <span className="rail-text">{label}</span>
    </button>
  );

  return (
    <aside className="sidebar" aria-label="Hauptnavigation" inert={inert}>
      <div className="brand">
        <AppMark size={34} />
        <span className="rail-text">KELO DEVED</span>
      </div>
      <button type="button" className="rail-pin" {...iconLabel('Seitenleiste anheften')} aria-pressed={railPinned} onClick={toggleRailPinned}>
        {railPinned ? <IconPinnedOff aria-hidden /> : <IconPin aria-hidden />}
        <span className="rail-text">{railPinned ? 'Anheftung lösen' : 'Anheften'}</span>
      </button>
      <div className="rail-label">ENTDECKEN</div>
      {DISCOVER.map(entry)}
      <div className="rail-label">DEINE MUSIK</div>
      {YOUR_MUSIC.map(entry)}
      <div className="rail-playlists">
        {playlists.map((playlist) => (
          <button
            key={playlist.id}
            type="button"
            className="rail-entry"
            onClick={() => go({ name: 'list', kind: 'playlist', id: playlist.id })}
          >
            <IconList aria-hidden />
            <span className="rail-text">{playlist.name}</span>
          </button>
        ))}
      </div>
    </aside>
  );
}
