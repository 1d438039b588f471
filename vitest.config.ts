import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Unit and component tests. Pure modules run under node; component tests
// opt into jsdom with a `// @vitest-environment jsdom` line at the top.
export default defineConfig({
  plugins: [react()],
  define: { __KELO_ENDPOINT_OVERRIDES__: '{}' },
  test: {
    include: ['ui/**/*.test.{ts,tsx}', 'tests/unit/**/*.test.{ts,tsx}', 'bench/**/*.test.ts'],
    environment: 'node',
    setupFiles: ['ui/views/shell/preloadRouteViews.testSetup.ts'],
    testTimeout: 20_000,
  },
});
