// @vitest-environment jsdom
import { act, render, screen } from '@testing-library/react';
import { beforeEach, expect, it } from 'vitest';
import type { Track } from '../state/track';
import { activeLineIndex, parseLrc } from './lrc';
import { PlayerProvider, usePlayer, usePlayerProgressSelector } from './PlayerProvider';
import { resetYouTubeWindow } from './youtubeTestKit';

beforeEach(resetYouTubeWindow);

const audius: Track = { id: 'audius:x', title: 'x', artist: '', thumb: '/favicon.svg', source: 'audius' };
const lines = parseLrc('[00:10.00]eins\n[00:20.00]zwei\n[00:30.00]drei');

it('re-renders a reader of the active lyric line only when that line changes', () => {
  let renders = 0;
  let player!: ReturnType<typeof usePlayer>;
  function Grab() {
    player = usePlayer();
    return null;
  }
  function ActiveLine() {
    renders += 1;
    const active = usePlayerProgressSelector(({ time }) => activeLineIndex(lines, time));
    return <p data-testid="line">{active}</p>;
  }
  render(
    <PlayerProvider onTrackStart={() => {}}>
      <Grab />
      <ActiveLine />
    </PlayerProvider>,
  );
  act(() => player.playList([audius], 0));
  const before = renders;
  for (const seconds of [10, 12.5, 15, 19.9]) act(() => player.seek(seconds));
  expect(screen.getByTestId('line').textContent).toBe('0');
  expect(renders).toBe(before + 1);
  act(() => player.seek(20));
  expect(screen.getByTestId('line').textContent).toBe('1');
  expect(renders).toBe(before + 2);
});
