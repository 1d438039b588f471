// @vitest-environment jsdom
import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Track } from '../state/track';
import { PlayerProvider, usePlayer, usePlayerProgress } from './PlayerProvider';
import { resetYouTubeWindow } from './youtubeTestKit';

const audius: Track = { id: 'audius:x', title: 'x', artist: '', thumb: '/favicon.svg', source: 'audius' };

beforeEach(resetYouTubeWindow);
afterEach(() => vi.restoreAllMocks());

describe('PlayerProvider', () => {
  it('reports the programming error of reading the player outside it', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const Reader = () => <>{String(usePlayer().playing)}</>;
    const ProgressReader = () => <>{usePlayerProgress().time}</>;
    expect(() => render(<Reader />)).toThrow('PlayerProvider fehlt');
    expect(() => render(<ProgressReader />)).toThrow('PlayerProvider fehlt');
  });

  it('re-renders position readers, not control readers, when the position moves', () => {
    const renders = { controls: 0, progress: 0 };
    let player!: ReturnType<typeof usePlayer>;
    function Controls() {
      renders.controls += 1;
      player = usePlayer();
      return <p data-testid="error">{player.error}</p>;
    }
    function Progress() {
      renders.progress += 1;
      return <p data-testid="time">{usePlayerProgress().time}</p>;
    }
    render(
      <PlayerProvider onTrackStart={() => {}}>
        <Controls />
        <Progress />
      </PlayerProvider>,
    );
    act(() => player.playList([audius], 0));
    expect(screen.getByTestId('error').textContent).toBe('Dieser gespeicherte Titel ist nicht mehr verfügbar.');
    const before = { ...renders };
    act(() => player.seek(12));
    act(() => player.seek(13));
    expect(screen.getByTestId('time').textContent).toBe('13');
    expect(renders.controls).toBe(before.controls);
    expect(renders.progress).toBe(before.progress + 2);
    expect(player.chooseOutput).toBeUndefined();
  });

  it('without a local store a local track reports the missing file', async () => {
    let player!: ReturnType<typeof usePlayer>;
    function Grab() {
      player = usePlayer();
      return <p data-testid="error">{player.error}</p>;
    }
    render(
      <PlayerProvider onTrackStart={() => {}}>
        <Grab />
      </PlayerProvider>,
    );
    const local: Track = { id: 'local:' + 'a'.repeat(64), title: 'x', artist: '', thumb: '/favicon.svg', source: 'local' };
    await act(async () => player.playList([local], 0));
    expect(screen.getByTestId('error').textContent).toBe('Diese Datei ist auf diesem Gerät nicht verfügbar.');
  });
});
