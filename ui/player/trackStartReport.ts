// When the library hears that a track started. A track is reported whenever
// it is current while sound is on and either sound has just come on or the
// track has just changed. A change of track while sound is still on is thus
// reported at once, before the new track sounds; the history keeps each track
// once, so a repeated report only moves it to the front.
import type { Track } from '../state/track';

export interface ReportView {
  current: Track | null;
  playing: boolean;
}

export function isTrackStart(before: ReportView, after: ReportView): boolean {
  if (!after.current || !after.playing) return false;
  return !before.playing || before.current?.id !== after.current.id;
}
