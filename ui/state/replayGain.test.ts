import { describe, expect, it } from 'vitest';
import { replayGainFromFields } from './replayGain';

describe('the track gain from tag fields', () => {
  it.each<[string, [string, string][], ReturnType<typeof replayGainFromFields>]>([
    ['ReplayGain gain and peak', [['REPLAYGAIN_TRACK_GAIN', '-6.54 dB'], ['REPLAYGAIN_TRACK_PEAK', '0.988525']], { trackGainDb: -6.54, trackPeak: 0.988525 }],
    ['names as TagLib maps them, any case', [['replayGainTrackGain', '+2.5 db'], ['replaygain_track_peak', '1.2']], { trackGainDb: 2.5, trackPeak: 1.2 }],
    ['a gain without unit and without peak', [['REPLAYGAIN_TRACK_GAIN', ' -3 ']], { trackGainDb: -3 }],
    ['the Opus R128 gain, 5 dB up to the ReplayGain reference', [['R128_TRACK_GAIN', '-1280']], { trackGainDb: 0 }],
    ['R128 before a ReplayGain comment', [['REPLAYGAIN_TRACK_GAIN', '-9 dB'], ['R128_TRACK_GAIN', '256']], { trackGainDb: 6 }],
    ['an unreadable first value, a readable second', [['REPLAYGAIN_TRACK_GAIN', 'laut'], ['REPLAYGAIN_TRACK_GAIN', '-1.5 dB']], { trackGainDb: -1.5 }],
    ['an unreadable peak beside a gain', [['REPLAYGAIN_TRACK_GAIN', '-1 dB'], ['REPLAYGAIN_TRACK_PEAK', '-0.5']], { trackGainDb: -1 }],
    ['a peak alone', [['REPLAYGAIN_TRACK_PEAK', '0.9']], undefined],
    ['unreadable gains', [['REPLAYGAIN_TRACK_GAIN', '1e400 dB'], ['REPLAYGAIN_TRACK_GAIN', '-6,5 dB'], ['R128_TRACK_GAIN', '-1.5'], ['R128_TRACK_GAIN', '40000']], undefined],
    ['album gain only', [['REPLAYGAIN_ALBUM_GAIN', '-4 dB']], undefined],
  ])('%s', (_, fields, expected) => {
    expect(replayGainFromFields(fields)).toEqual(expected);
  });
});
