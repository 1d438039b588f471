import { createRoot, hydrateRoot } from 'react-dom/client';
import { App } from './views/App';
import { applyInstalledFontStack } from './views/fontStack';

// Before the first render, so the first layout looks up only fonts that exist.
applyInstalledFontStack(document);
const root = document.getElementById('root')!;
// The root already holds the starting frame the build wrote into index.html
// (scripts/prerender-first-frame.mjs): React adopts its elements as they are,
// so nothing on screen is replaced. Without one (the dev server), it renders.
if (root.firstElementChild) hydrateRoot(root, <App />);
else createRoot(root).render(<App />);
