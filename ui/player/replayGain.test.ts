import { expect, it } from 'vitest';
import { levelingGainFactor } from './replayGain';

it.each([
  ['no values', undefined, 1],
  ['a quieter file', { trackGainDb: -6 }, 10 ** (-6 / 20)],
  ['a louder file without a peak', { trackGainDb: 6 }, 10 ** (6 / 20)],
  ['a louder file whose peak would clip', { trackGainDb: 6, trackPeak: 0.8 }, 1.25],
  ['a louder file with headroom', { trackGainDb: 1, trackPeak: 0.5 }, 10 ** (1 / 20)],
  ['a peak above full scale limits a cut too', { trackGainDb: -1, trackPeak: 2 }, 0.5],
  ['a peak of zero is no peak', { trackGainDb: -6, trackPeak: 0 }, 10 ** (-6 / 20)],
  ['a gain no tool writes', { trackGainDb: 400 }, 1],
  ['a gain that is no number', { trackGainDb: Number.NaN }, 1],
])('%s', (_name, replayGain, factor) => {
  expect(levelingGainFactor(replayGain)).toBeCloseTo(factor, 6);
});
