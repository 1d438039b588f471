import { defineConfig } from 'vitest/config';

// Browser tests (built dist/ in headless Chromium), real-app tests (the
// built program under Xvfb) and sync-server tests (the built server over
// HTTPS on loopback). All drive real processes, so files run one at a time
// and get generous limits.
export default defineConfig({
  define: { __KELO_ENDPOINT_OVERRIDES__: '{}' },
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: 'browser',
          include: ['tests/e2e/browser/**/*.e2e.ts'],
          environment: 'node',
          fileParallelism: false,
          testTimeout: 60_000,
          hookTimeout: 60_000,
        },
      },
      {
        extends: true,
        test: {
          name: 'app',
          include: ['tests/e2e/app/**/*.e2e.ts'],
          environment: 'node',
          fileParallelism: false,
          testTimeout: 120_000,
          hookTimeout: 120_000,
        },
      },
      {
        extends: true,
        test: {
          name: 'sync-server',
          include: ['tests/e2e/sync-server/**/*.e2e.ts'],
          environment: 'node',
          fileParallelism: false,
          testTimeout: 120_000,
          hookTimeout: 60_000,
        },
      },
    ],
  },
});
