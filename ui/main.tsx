import { createRoot, hydrateRoot } from 'react-dom/client';
import { App } from './views/App';
import { applyInstalledFontStack } from './views/fontStack';
import { applyVideoShadowRing } from './views/player/videoShadow';
import { preloadRouteViews } from './views/shell/RouteView';

// Before the first render, so the first layout looks up only fonts that exist.
applyInstalledFontStack(document);
const root = document.getElementById('root')!;
// The root already holds the starting frame the build wrote into index.html
// (scripts/prerender-first-frame.mjs): React adopts its elements as they are,
// so nothing on screen is replaced. Without one (the dev server), it renders.
if (root.firstElementChild) hydrateRoot(root, <App />);
else createRoot(root).render(<App />);
// After the first frame, what the start page does not need: every page's
// code, so opening a page never suspends (React reveals a suspended page no
// sooner than 300 ms after its fallback showed; a page whose code failed to
// come is fetched again when it is opened), and the large video's shadow.
requestAnimationFrame(() =>
  setTimeout(() => {
    void preloadRouteViews().catch(() => undefined);
    void applyVideoShadowRing(document);
  }, 0),
);
