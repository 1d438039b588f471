// When the library hears that a track started. A track is reported whenever
// it is current while sound is on and either sound has just come on or the
// track has just changed. The engine clears `playing` in the same step that
// changes the track, so a track is reported only once its player says it
// plays: one that cannot play never enters the history. The history keeps
// each track once, so a repeated report only moves it to the front.
import type { Track } from '../state/track';

export interface ReportView {
  current: Track | null;
  playing: boolean;
}

export function isTrackStart(before: ReportView, after: ReportView): boolean {
  if (!after.current || !after.playing) return false;
  return !before.playing || before.current?.id !== after.current.id;
}
