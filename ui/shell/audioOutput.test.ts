import { describe, expect, it } from 'vitest';
import { connectAudioOutputs, OUTPUT_GONE_STATUS, readAudioOutputState, restoreStep, type AudioOutputState } from './audioOutput';
import type { ShellBridge } from './bridge';

const twoOutputs: AudioOutputState = {
  outputs: [
    { name: 'speakers', description: 'Lautsprecher' },
    { name: 'headset', description: 'Kopfhörer' },
  ],
  defaultName: 'speakers',
  chosen: '',
  status: '',
};

function fakeShell(answerList: unknown, failChoose = false) {
  const calls: Array<[string, unknown]> = [];
  const listeners = new Map<string, (payload: unknown) => void>();
  const shell: ShellBridge = {
    invoke: (async (command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      if (command === 'audio_output_list') return answerList;
      if (failChoose) throw new Error('Audioausgabe konnte nicht gewechselt werden.');
      return null;
    }) as ShellBridge['invoke'],
    listen: async (event, handler) => {
      listeners.set(event, handler as (payload: unknown) => void);
      return () => listeners.delete(event);
    },
  };
  return { shell, calls, listeners };
}

function memory(initial: string) {
  const box = { value: initial, read: () => box.value, write: (name: string) => void (box.value = name) };
  return box;
}

async function settled(outputs: { state(): AudioOutputState | null }, calls: unknown[], count: number) {
  await expect.poll(() => calls.length).toBe(count);
  await Promise.resolve();
  return outputs.state();
}

describe('audio output answers', () => {
  it('takes only a whole state; anything else is no sound server', () => {
    expect(readAudioOutputState(twoOutputs)).toEqual(twoOutputs);
    for (const odd of [null, 'x', {}, { ...twoOutputs, outputs: [{ name: 1, description: 'a' }] }, { ...twoOutputs, chosen: null }, { ...twoOutputs, outputs: 'a' }]) {
      expect(readAudioOutputState(odd)).toBeNull();
    }
  });

  it('restores a remembered output only when it is there and not already chosen', () => {
    const cases: Array<[string, AudioOutputState, ReturnType<typeof restoreStep>]> = [
      ['', twoOutputs, { kind: 'none' }],
      ['headset', twoOutputs, { kind: 'choose', name: 'headset' }],
      ['headset', { ...twoOutputs, chosen: 'headset' }, { kind: 'none' }],
      ['hdmi', twoOutputs, { kind: 'gone' }],
    ];
    for (const [remembered, state, step] of cases) expect(restoreStep(remembered, state)).toEqual(step);
  });
});

describe('connection to the shell', () => {
  it('chooses the remembered output at start and remembers each new choice once the shell took it', async () => {
    const { shell, calls } = fakeShell(twoOutputs);
    const kept = memory('headset');
    const outputs = connectAudioOutputs(kept, shell)!;
    await settled(outputs, calls, 2);
    expect(calls).toEqual([
      ['audio_output_list', undefined],
      ['audio_output_choose', { name: 'headset' }],
    ]);
    await outputs.chooseOutput('speakers');
    expect(kept.value).toBe('speakers');
  });

  it('keeps the old choice when the shell refuses a new one', async () => {
    const { shell, calls } = fakeShell(twoOutputs, true);
    const kept = memory('');
    const outputs = connectAudioOutputs(kept, shell)!;
    await settled(outputs, calls, 1);
    await expect(outputs.chooseOutput('headset')).rejects.toThrow('Audioausgabe konnte nicht gewechselt werden.');
    expect(kept.value).toBe('');
  });

  it('falls back with a status when the remembered output is gone, at start or later', async () => {
    const { shell, calls, listeners } = fakeShell(twoOutputs);
    const kept = memory('hdmi');
    const outputs = connectAudioOutputs(kept, shell)!;
    await settled(outputs, calls, 1);
    await expect.poll(() => outputs.state()?.status).toBe(OUTPUT_GONE_STATUS);
    expect(kept.value).toBe('');

    kept.value = 'headset';
    const fallback = { ...twoOutputs, outputs: [twoOutputs.outputs[0]], status: 'Ausgabegerät getrennt – zurück zur Standardausgabe.' };
    listeners.get('kelo-audio-output')!(fallback);
    expect(outputs.state()).toEqual(fallback);
    expect(kept.value).toBe('');
    listeners.get('kelo-audio-output')!(null);
    expect(outputs.state()).toBeNull();
  });

  it('offers nothing without a sound server or outside the shell', async () => {
    const { shell, calls } = fakeShell(null);
    const outputs = connectAudioOutputs(memory('headset'), shell)!;
    expect(await settled(outputs, calls, 1)).toBeNull();
    expect(connectAudioOutputs(memory(''), null)).toBeNull();
  });
});

describe('a sound server that answers late', () => {
  it('applies the remembered output to the first state an event brings', async () => {
    const { shell, calls, listeners } = fakeShell(null);
    const kept = memory('headset');
    const outputs = connectAudioOutputs(kept, shell)!;
    await settled(outputs, calls, 1);
    listeners.get('kelo-audio-output')!(twoOutputs);
    await expect.poll(() => calls.at(-1)).toEqual(['audio_output_choose', { name: 'headset' }]);
    listeners.get('kelo-audio-output')!(twoOutputs);
    await Promise.resolve();
    expect(calls).toHaveLength(2);
  });
});
