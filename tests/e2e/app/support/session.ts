// One private desktop per test file and the programs its tests start on it:
// each program is stopped after its test, the desktop after the file.
import { afterAll, afterEach, beforeAll } from 'vitest';
import { launchApp, type AppOptions, type RunningApp } from './app';
import { startDesktop, type Desktop } from './desktop';

export interface AppSession {
  /** The file's desktop (started before its first test). */
  readonly desktop: Desktop;
  start(options?: AppOptions): Promise<RunningApp>;
}

export function appSessionPerFile(): AppSession {
  let desktop: Desktop | undefined;
  const running: RunningApp[] = [];
  beforeAll(async () => {
    desktop = await startDesktop();
  });
  afterEach(async () => {
    for (const app of running.splice(0)) await app.stop();
  });
  afterAll(async () => {
    await desktop?.stop();
  });
  const session: AppSession = {
    get desktop() {
      if (!desktop) throw new Error('the desktop is started before the first test');
      return desktop;
    },
    async start(options = {}) {
      const app = await launchApp(session.desktop, options);
      running.push(app);
      return app;
    },
  };
  return session;
}
