import { defineConfig } from 'vitest/config';

// Benchmarks that drive the real program through the app-test support: run
// one at a time by their bench/*.bench.sh scripts, never as tests.
export default defineConfig({
  define: { __KELO_ENDPOINT_OVERRIDES__: '{}' },
  test: {
    include: ['bench/**/*.bench.run.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 1_800_000,
    hookTimeout: 300_000,
  },
});
