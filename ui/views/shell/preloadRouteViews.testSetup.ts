// Component tests navigate and look at the new page at once; the page code
// that the real program fetches on first opening is loaded up front here.
import { beforeAll } from 'vitest';

beforeAll(async () => {
  if (typeof document === 'undefined') return;
  const { preloadRouteViews } = await import('./RouteView');
  await preloadRouteViews();
});
