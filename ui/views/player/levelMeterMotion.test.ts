import { describe, expect, it } from 'vitest';
import { easeInOut, meterBarScales } from './levelMeterMotion';

describe('easeInOut', () => {
  it.each([
    [0, 0],
    [0.5, 0.5],
    [1, 1],
    // Points of CSS ease-in-out (cubic-bezier(0.42, 0, 0.58, 1)).
    [0.25, 0.1291],
    [0.75, 0.8709],
    [-1, 0],
    [2, 1],
  ])('at %s gives %s', (progress, eased) => {
    expect(easeInOut(progress)).toBeCloseTo(eased, 3);
  });
});

describe('meterBarScales', () => {
  it('starts the first bar low and the others as far into their swing as their offset says', () => {
    const [first, second, third, fourth] = meterBarScales(0);
    expect(first).toBeCloseTo(0.24, 5);
    // 430 ms of 720: on the way up, past the middle.
    expect(second).toBeCloseTo(0.24 + 0.76 * easeInOut(430 / 720), 5);
    expect(third).toBeCloseTo(0.24 + 0.76 * easeInOut(190 / 720), 5);
    expect(fourth).toBeCloseTo(0.24 + 0.76 * easeInOut(570 / 720), 5);
  });

  it('swings up in 0.72 s and back down in the next 0.72 s, without end', () => {
    expect(meterBarScales(720)[0]).toBeCloseTo(1, 5);
    expect(meterBarScales(1080)[0]).toBeCloseTo(0.62, 5);
    expect(meterBarScales(1440)[0]).toBeCloseTo(0.24, 5);
    expect(meterBarScales(1440 * 1000 + 360)[0]).toBeCloseTo(0.62, 5);
    // The second bar, 430 ms ahead, turns at the top 290 ms after the start.
    expect(meterBarScales(290)[1]).toBeCloseTo(1, 5);
  });

  it('stays within its range at every moment', () => {
    for (let ms = 0; ms < 3000; ms += 37) {
      for (const scale of meterBarScales(ms)) {
        expect(scale).toBeGreaterThanOrEqual(0.24 - 1e-9);
        expect(scale).toBeLessThanOrEqual(1 + 1e-9);
      }
    }
  });
});
