// Even loudness for imported files: the factor by which a file's stored
// ReplayGain track gain scales its sound, never so far that its peak clips.
import type { ReplayGain } from '../state/trackLyricsStoreIdb';

/** Tags outside this range are not a loudness correction any tool writes; such a file plays unchanged. */
const PLAUSIBLE_GAIN_DB = { min: -60, max: 30 };

/**
 * 10^(gain/20), held to 1/peak when the peak is known so the loudest sample
 * stays at or below full scale. 1 (unchanged) without usable values.
 */
export function levelingGainFactor(replayGain: ReplayGain | undefined): number {
  const gainDb = replayGain?.trackGainDb;
  if (typeof gainDb !== 'number' || !Number.isFinite(gainDb) || gainDb < PLAUSIBLE_GAIN_DB.min || gainDb > PLAUSIBLE_GAIN_DB.max) return 1;
  const factor = 10 ** (gainDb / 20);
  const peak = replayGain?.trackPeak;
  if (typeof peak === 'number' && Number.isFinite(peak) && peak > 0) return Math.min(factor, 1 / peak);
  return factor;
}
