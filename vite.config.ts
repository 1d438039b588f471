import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

// KELO_TEST_ENDPOINTS holds a JSON object of endpoint overrides for a test
// build (see ui/catalog/endpoints.ts). A release build leaves it unset.
const endpointOverrides = process.env.KELO_TEST_ENDPOINTS ?? '{}';
JSON.parse(endpointOverrides); // fail the build early on a malformed override

export default defineConfig({
  root: fileURLToPath(new URL('./ui', import.meta.url)),
  base: '/',
  plugins: [react()],
  define: {
    __KELO_ENDPOINT_OVERRIDES__: endpointOverrides,
  },
  // The import worker loads the tag reader by a dynamic import, which needs module output.
  worker: { format: 'es' },
  build: {
    outDir: fileURLToPath(new URL('./dist', import.meta.url)),
    emptyOutDir: true,
    assetsDir: 'assets',
    sourcemap: false,
    cssCodeSplit: false,
  },
});
