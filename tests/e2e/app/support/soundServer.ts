// A private PulseAudio server for a real-app test: its own runtime folder
// and socket, only the outputs the test names (null outputs: they play into
// nothing), no modules that remember or move streams on their own. Started
// and stopped here by PID.
import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

import type { Desktop } from './desktop';
import { startProcess, waitUntil } from './processes';

const run = promisify(execFile);

export interface SinkInput {
  index: number;
  sink: string;
  processId: number | null;
}

export interface SoundServer {
  /** Environment that sends a program's sound here. */
  readonly env: NodeJS.ProcessEnv;
  pactl(args: string[]): Promise<string>;
  /** Adds a null output; resolves with its module id. */
  addOutput(name: string, description: string): Promise<number>;
  removeOutput(moduleId: number): Promise<void>;
  sinkInputs(): Promise<SinkInput[]>;
  stop(): Promise<void>;
}

export async function startSoundServer(desktop: Desktop): Promise<SoundServer> {
  const runtimeDir = desktop.makeTempDir('kelo-sound-');
  mkdirSync(path.join(runtimeDir, 'pulse'), { recursive: true, mode: 0o700 });
  const socket = path.join(runtimeDir, 'pulse/native');
  const serverEnv = { PATH: process.env.PATH, HOME: runtimeDir, XDG_RUNTIME_DIR: runtimeDir, XDG_CONFIG_HOME: path.join(runtimeDir, 'config') };
  const server = startProcess(
    'pulseaudio',
    'pulseaudio',
    ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=false', '--log-target=stderr', `-L`, `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
    { env: serverEnv },
  );
  const clientEnv = { ...serverEnv, PULSE_SERVER: `unix:${socket}` };
  const pactl = async (args: string[]) => (await run('pactl', args, { env: clientEnv, timeout: 20_000 })).stdout;
  try {
    await waitUntil(
      'the sound server',
      async () => {
        if (server.hasExited()) throw new Error(`pulseaudio ended: ${server.errorLines.join('\n')}`);
        return (await pactl(['info'])).includes('Server Name') ? true : undefined;
      },
      20_000,
      200,
    );
  } catch (error) {
    await server.stop();
    throw error;
  }
  return {
    env: { XDG_RUNTIME_DIR: runtimeDir, PULSE_SERVER: `unix:${socket}` },
    pactl,
    async addOutput(name, description) {
      const id = await pactl(['load-module', 'module-null-sink', `sink_name=${name}`, `sink_properties='device.description="${description}"'`]);
      return Number(id.trim());
    },
    async removeOutput(moduleId) {
      await pactl(['unload-module', String(moduleId)]);
    },
    async sinkInputs() {
      const sinks = JSON.parse(await pactl(['-f', 'json', 'list', 'short', 'sinks'])) as Array<{ index: number; name: string }>;
      const inputs = JSON.parse(await pactl(['-f', 'json', 'list', 'sink-inputs'])) as Array<{
        index: number;
        sink: number;
        properties: Record<string, string>;
      }>;
      return inputs.map((input) => ({
        index: input.index,
        sink: sinks.find((sink) => sink.index === input.sink)?.name ?? String(input.sink),
        processId: input.properties['application.process.id'] ? Number(input.properties['application.process.id']) : null,
      }));
    },
    stop: async () => void (await server.stop()),
  };
}
