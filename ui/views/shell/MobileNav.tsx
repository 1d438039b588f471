// The bottom navigation of the narrow layout.
import { IconBooks, IconChevronDown, IconHome, IconSearch } from '@tabler/icons-react';
import type { Route, RouteName } from './route';

const BUTTONS = [
  { name: 'home', label: 'Home', Icon: IconHome },
  { name: 'search', label: 'Suche', Icon: IconSearch },
  { name: 'library', label: 'Bibliothek', Icon: IconBooks },
  { name: 'downloads', label: 'Downloads', Icon: IconChevronDown },
] as const;

export function MobileNav({ section, go }: { section: RouteName; go: (route: Route) => void }) {
  return (
    <nav className="mobile-nav" aria-label="Navigation">
      {BUTTONS.map(({ name, label, Icon }) => (
        <button key={name} type="button" className={section === name ? 'on' : undefined} onClick={() => go({ name })}>
          <Icon aria-hidden />
          <span>{label}</span>
        </button>
      ))}
    </nav>
  );
}
