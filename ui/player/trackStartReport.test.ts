import { describe, expect, it } from 'vitest';
import type { Track } from '../state/track';
import { isTrackStart, type ReportView } from './trackStartReport';

const track = (id: string): Track => ({ id, title: id, artist: '', thumb: '/favicon.svg' });
const a = track('aaaaaaaaaaa');
const b = track('bbbbbbbbbbb');
const view = (current: Track | null, playing: boolean): ReportView => ({ current, playing });

describe('isTrackStart', () => {
  it.each([
    ['sound comes on for the current track', view(a, false), view(a, true), true],
    ['the track changes while sound is still on (before the new one sounds)', view(a, true), view(b, true), true],
    ['a new queue during playback with a first track', view(null, true), view(a, true), true],
    ['the next state change of the same track while playing', view(a, true), view(a, true), false],
    ['the same track under a new record while playing', view(a, true), view(track('aaaaaaaaaaa'), true), false],
    ['sound goes off', view(a, true), view(a, false), false],
    ['the track changes while paused', view(a, false), view(b, false), false],
    ['no current track', view(a, false), view(null, true), false],
  ])('%s → %s', (_name, before, after, expected) => {
    expect(isTrackStart(before, after)).toBe(expected);
  });

  it('reports a change during playback once, and the same track again only after a pause', () => {
    // next while playing: the index moves with playing cleared, the player reports playing (report)
    const timeline = [view(a, true), view(b, false), view(b, true), view(b, true), view(b, false), view(b, true)];
    const reports = timeline.slice(1).filter((after, i) => isTrackStart(timeline[i], after)).length;
    expect(reports).toBe(2);
  });
});
