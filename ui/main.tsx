import { createRoot } from 'react-dom/client';
import { App } from './views/App';
import { applyInstalledFontStack } from './views/fontStack';

// Before the first render, so the first layout looks up only fonts that exist.
applyInstalledFontStack(document);
createRoot(document.getElementById('root')!).render(<App />);
