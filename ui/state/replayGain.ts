// The track gain of an imported file, from whichever of its tags carry one:
// REPLAYGAIN_TRACK_GAIN / _PEAK (ID3 TXXX frames, Vorbis comments and MP4
// freeform atoms all reach us under these names) or the Opus
// R128_TRACK_GAIN, a Q7.8 fixed-point gain towards -23 LUFS, which lies
// 5 dB below the ReplayGain reference.

export interface ReplayGain {
  trackGainDb: number;
  /** Linear; 1.0 is full scale. */
  trackPeak?: number;
}

const R128_TO_REPLAYGAIN_DB = 5;
const DECIBELS = /^\s*([+-]?(?:\d+(?:\.\d*)?|\.\d+))\s*(?:db)?\s*$/i;
const NUMBER = /^\s*(\+?(?:\d+(?:\.\d*)?|\.\d+)(?:e[+-]?\d+)?)\s*$/i;
const Q7_8 = /^\s*([+-]?\d{1,6})\s*$/;

export function parseGainDb(text: string): number | undefined {
  const match = DECIBELS.exec(text);
  const value = match ? Number(match[1]) : NaN;
  return Number.isFinite(value) ? value : undefined;
}

export function parsePeak(text: string): number | undefined {
  const match = NUMBER.exec(text);
  const value = match ? Number(match[1]) : NaN;
  return Number.isFinite(value) && value > 0 ? value : undefined;
}

/** R128_TRACK_GAIN in ReplayGain decibels; only whole numbers of a signed 16-bit range count. */
export function parseR128GainDb(text: string): number | undefined {
  const match = Q7_8.exec(text);
  if (!match) return undefined;
  const steps = Number(match[1]);
  if (steps < -32768 || steps > 32767) return undefined;
  return steps / 256 + R128_TO_REPLAYGAIN_DB;
}

/**
 * The gain from tag fields (names compared without regard to case or
 * underscores, so "replayGainTrackGain" is the same field; the first
 * readable value of a name counts). An Opus file's own R128 gain wins over a
 * ReplayGain comment; a peak is kept only beside a gain.
 */
export function replayGainFromFields(fields: Iterable<readonly [string, string]>): ReplayGain | undefined {
  let replayGainDb: number | undefined;
  let r128Db: number | undefined;
  let peak: number | undefined;
  for (const [name, value] of fields) {
    switch (name.replaceAll('_', '').toUpperCase()) {
      case 'REPLAYGAINTRACKGAIN':
        replayGainDb ??= parseGainDb(value);
        break;
      case 'R128TRACKGAIN':
        r128Db ??= parseR128GainDb(value);
        break;
      case 'REPLAYGAINTRACKPEAK':
        peak ??= parsePeak(value);
        break;
    }
  }
  const trackGainDb = r128Db ?? replayGainDb;
  if (trackGainDb === undefined) return undefined;
  return peak === undefined ? { trackGainDb } : { trackGainDb, trackPeak: peak };
}
