// Builds the harness pages (the player alone, the shell with its surfaces), with the public service
// addresses; browser tests answer those by request routing.
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  // The program's icons, which the test tracks use as covers.
  publicDir: fileURLToPath(new URL('../../../../ui/public', import.meta.url)),
  plugins: [react()],
  define: { __KELO_ENDPOINT_OVERRIDES__: '{}' },
  logLevel: 'warn',
  build: {
    emptyOutDir: true,
    sourcemap: false,
    rollupOptions: {
      input: {
        player: fileURLToPath(new URL('./player.html', import.meta.url)),
        surfaces: fileURLToPath(new URL('./surfaces.html', import.meta.url)),
      },
    },
  },
});
