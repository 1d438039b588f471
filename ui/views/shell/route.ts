// The navigation record of the UI and the values derived from it. Navigation
// replaces the one current route; there is no history stack, so every "back"
// goes to a fixed route named here.
import type { ArtistHit } from '../../catalog/artistHits';
import type { Track } from '../../state/track';

export type ListKind = 'fav' | 'recent' | 'charts' | 'playlist';

export type Route =
  | { name: 'home' }
  | { name: 'search'; query?: string; revision?: number }
  | { name: 'artist'; label: string; seed?: Track[]; hit?: ArtistHit }
  | { name: 'list'; kind: ListKind; id?: string }
  | { name: 'library' }
  | { name: 'collection'; group: 'artist' | 'album'; label: string }
  | { name: 'downloads' }
  | { name: 'settings' };

export type RouteName = Route['name'];
export type ListRoute = Extract<Route, { name: 'list' }>;

export const START_ROUTE: Route = { name: 'home' };

/** The sidebar section a route belongs to; history and charts count as home. */
export function navSection(route: Route): RouteName {
  if (route.name === 'list') return route.kind === 'fav' || route.kind === 'playlist' ? 'library' : 'home';
  return route.name;
}

/**
 * The identity of the content area: the view is rebuilt (and scrolled to the
 * top) only when this changes, so a new quick search keeps the search view.
 */
export function viewKey(route: Route): string {
  switch (route.name) {
    case 'list':
      return `list:${route.id ?? route.kind}`;
    case 'collection':
    case 'artist':
      return `${route.name}:${route.label}`;
    default:
      return `${route.name}:`;
  }
}

/**
 * The key the content area is mounted under. An artist view is also rebuilt
 * when the artist behind the same label changes (a different hit).
 */
export function contentKey(route: Route): string {
  if (route.name !== 'artist') return viewKey(route);
  return `${viewKey(route)}\u0000${route.hit ? route.hit.id : route.label}`;
}

/** Where a list page's back button leads. */
export function listBackRoute(route: Route): Route {
  return navSection(route) === 'library' ? { name: 'library' } : { name: 'home' };
}

/** The route a rail or bottom-bar entry marks as current. */
export function isRouteCurrent(entry: SidebarTarget, route: Route): boolean {
  switch (entry) {
    case 'home':
    case 'search':
    case 'library':
    case 'downloads':
    case 'settings':
      return route.name === entry;
    case 'fav':
      return route.name === 'list' && route.kind === 'fav';
    case 'playlists':
      return false;
  }
}

export type SidebarTarget = 'home' | 'search' | 'library' | 'fav' | 'playlists' | 'downloads' | 'settings';

export function sidebarTargetRoute(entry: SidebarTarget): Route {
  switch (entry) {
    case 'fav':
      return { name: 'list', kind: 'fav' };
    case 'playlists':
      return { name: 'library' };
    default:
      return { name: entry };
  }
}
