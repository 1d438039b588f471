import { createRoot } from 'react-dom/client';
import { App } from './views/App';
import { applyInstalledFontStack } from './views/fontStack';

// Before the first render, so the first layout looks up only fonts that exist.
applyInstalledFontStack(document);
// The root already shows the starting frame written into index.html at build
// time (scripts/prerender-first-frame.mjs); the first commit replaces it with
// the same tree in one step, so the window never shows an empty frame between.
createRoot(document.getElementById('root')!).render(<App />);
