// Builds the player harness page on its own, with the public service
// addresses; browser tests answer those by request routing.
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  plugins: [react()],
  define: { __KELO_ENDPOINT_OVERRIDES__: '{}' },
  logLevel: 'warn',
  build: {
    emptyOutDir: true,
    sourcemap: false,
    rollupOptions: { input: fileURLToPath(new URL('./player.html', import.meta.url)) },
  },
});
