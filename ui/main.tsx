import { createRoot, hydrateRoot } from 'react-dom/client';
import { App } from './views/App';
import { applyInstalledFontStack } from './views/fontStack';
import { applyVideoShadowRing } from './views/player/videoShadow';

// Before the first render, so the first layout looks up only fonts that exist.
applyInstalledFontStack(document);
const root = document.getElementById('root')!;
// The root already holds the starting frame the build wrote into index.html
// (scripts/prerender-first-frame.mjs): React adopts its elements as they are,
// so nothing on screen is replaced. Without one (the dev server), it renders.
if (root.firstElementChild) hydrateRoot(root, <App />);
else createRoot(root).render(<App />);
// After the first frame: the video's shadow picture is needed only once a
// video shows large.
requestAnimationFrame(() => setTimeout(() => void applyVideoShadowRing(document), 0));
