// Build step after `vite build`: the page's service worker
// (ui/player/storedMediaWorker.ts) as one classic script at a fixed address,
// dist/stored-media-worker.js. A service worker keeps its script's address
// from build to build (the engine compares the bytes there to find an update),
// and a classic script loads in every engine, so it cannot be one of the
// page's hashed module chunks.
import { build } from 'vite';

await build({
  configFile: false,
  logLevel: 'warn',
  publicDir: false,
  build: {
    outDir: new URL('../dist', import.meta.url).pathname,
    emptyOutDir: false,
    copyPublicDir: false,
    minify: true,
    lib: {
      entry: new URL('../ui/player/storedMediaWorker.ts', import.meta.url).pathname,
      formats: ['iife'],
      name: 'keloStoredMediaWorker',
      fileName: () => 'stored-media-worker.js',
    },
  },
});
