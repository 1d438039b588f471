// A private PulseAudio server with one null output, so that programs on the
// private desktop play through a real sound server (as on a person's
// desktop) without a sound card. Started and stopped by its own PID.
import path from 'node:path';

import type { Desktop } from './desktop';
import { startProcess, waitUntil, type Started } from './processes';

export interface SoundServer {
  /** Environment that sends a program's sound to this server. */
  readonly env: NodeJS.ProcessEnv;
  stop(): Promise<void>;
}

export async function startSoundServer(desktop: Desktop): Promise<SoundServer> {
  const dir = desktop.makeTempDir('kelo-pulse-');
  const socket = path.join(dir, 'native');
  const env = { ...desktop.env, HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: path.join(dir, '.config') };
  const server: Started = startProcess(
    'pulseaudio',
    'pulseaudio',
    [
      '-n', // no default configuration: only the two modules below
      '--daemonize=no',
      '--exit-idle-time=-1',
      '--use-pid-file=no',
      '--log-target=stderr',
      `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
      '--load=module-null-sink sink_name=kelo_null',
    ],
    { env },
  );
  const serverEnv = { PULSE_SERVER: `unix:${socket}` };
  try {
    await waitUntil(
      'the sound server',
      async () => {
        if (server.hasExited()) throw new Error(`pulseaudio ended: ${server.errorLines.join('\n')}`);
        const info = await desktop.exec('pactl', ['--server', serverEnv.PULSE_SERVER, 'info']).catch(() => '');
        return info.includes('Default Sink: kelo_null') ? true : undefined;
      },
      20_000,
    );
  } catch (error) {
    await server.stop();
    throw error;
  }
  return {
    env: serverEnv,
    stop: async () => {
      await server.stop();
    },
  };
}
