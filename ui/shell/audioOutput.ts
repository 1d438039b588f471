// The page's client for the shell's choice of audio output: the sound
// server's outputs by their descriptions, the current choice, and the
// choice itself, which moves all of the program's sound (YouTube and
// imported files alike). Outside the desktop shell, or without a sound
// server, there is nothing to choose and `state()` stays null.
import { desktopShell, type ShellBridge, type Unlisten } from './bridge';

export const AUDIO_OUTPUT_EVENT = 'kelo-audio-output';
/** Shown when the remembered output is no longer there at start. */
export const OUTPUT_GONE_STATUS = 'Ausgabegerät getrennt – zurück zur Standardausgabe.';

export interface AudioOutputDevice {
  name: string;
  description: string;
}

export interface AudioOutputState {
  outputs: AudioOutputDevice[];
  defaultName: string;
  /** "" while the default output plays. */
  chosen: string;
  /** Why the choice changed without the user; "" otherwise. */
  status: string;
}

/** Where the last choice is kept between runs ("" for the default output). */
export interface ChoiceMemory {
  read(): string;
  write(name: string): void;
}

export interface AudioOutputs {
  state(): AudioOutputState | null;
  subscribe(listener: () => void): () => void;
  /** "" chooses the default output. Rejects with the shell's sentence. */
  chooseOutput(name: string): Promise<void>;
  stop(): void;
}

function isDevice(value: unknown): value is AudioOutputDevice {
  const device = value as Partial<AudioOutputDevice> | null;
  return typeof device === 'object' && device !== null && typeof device.name === 'string' && typeof device.description === 'string';
}

/** The shell's answer as a state, or null when it is not one (no sound server). */
export function readAudioOutputState(value: unknown): AudioOutputState | null {
  if (typeof value !== 'object' || value === null) return null;
  const { outputs, defaultName, chosen, status } = value as Record<string, unknown>;
  if (!Array.isArray(outputs) || !outputs.every(isDevice)) return null;
  if (typeof defaultName !== 'string' || typeof chosen !== 'string' || typeof status !== 'string') return null;
  return { outputs: outputs.map(({ name, description }) => ({ name, description })), defaultName, chosen, status };
}

export type RestoreStep = { kind: 'none' } | { kind: 'choose'; name: string } | { kind: 'gone' };

/** What to do at start with the remembered choice and the shell's state. */
export function restoreStep(remembered: string, state: AudioOutputState): RestoreStep {
  if (remembered === '' || state.chosen === remembered) return { kind: 'none' };
  return state.outputs.some((output) => output.name === remembered) ? { kind: 'choose', name: remembered } : { kind: 'gone' };
}

/** Connects to the shell's audio outputs and applies the remembered choice. Null outside the desktop shell. */
export function connectAudioOutputs(memory: ChoiceMemory, shell: ShellBridge | null = desktopShell()): AudioOutputs | null {
  if (!shell) return null;
  let current: AudioOutputState | null = null;
  let stopped = false;
  let unlisten: Unlisten | null = null;
  const listeners = new Set<() => void>();
  const publish = (next: AudioOutputState | null) => {
    current = next;
    for (const listener of [...listeners]) listener();
  };
  const chooseOutput = async (name: string) => {
    await shell.invoke('audio_output_choose', { name });
    memory.write(name);
  };

  // The remembered choice is applied to the first state the shell reports,
  // whether it answers the question or, when its sound server is not ready
  // yet, an event brings it later.
  let restored = false;
  const take = (next: AudioOutputState | null) => {
    if (stopped) return;
    // The shell fell back to the default output: remember that.
    if (next && next.status !== '') memory.write('');
    publish(next);
    if (!next || restored) return;
    restored = true;
    const step = restoreStep(memory.read(), next);
    if (step.kind === 'choose') chooseOutput(step.name).catch(() => {});
    if (step.kind === 'gone') {
      memory.write('');
      publish({ ...next, status: OUTPUT_GONE_STATUS });
    }
  };

  void (async () => {
    try {
      const off = await shell.listen<unknown>(AUDIO_OUTPUT_EVENT, (payload) => take(readAudioOutputState(payload)));
      if (stopped) off();
      else unlisten = off;
      const first = readAudioOutputState(await shell.invoke<unknown>('audio_output_list'));
      if (first && !current) take(first);
    } catch {
      // No such commands (an older shell): nothing to choose.
    }
  })();

  return {
    state: () => current,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    chooseOutput,
    stop() {
      stopped = true;
      unlisten?.();
    },
  };
}
