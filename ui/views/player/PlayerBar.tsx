// The player bar of the wide layout: the current track, the transport with
// its progress row, and the extras (lyrics, output, volume, queue).
import { IconList, IconPlayerSkipBackFilled, IconPlayerSkipForwardFilled } from '@tabler/icons-react';
import { usePlayer } from '../../player/PlayerProvider';
import { OutputButton } from './OutputButton';
import { PlayPauseButton } from './PlayPauseButton';
import { LevelMeter } from './LevelMeter';
import { BarProgress } from './SeekSliders';
import { SleepTimerControl } from './SleepTimerControl';
import { RepeatButton, ShuffleButton } from './TransportButtons';
import { Cover } from '../Cover';
import { iconLabel } from '../iconLabel';

export interface PlayerBarProps {
  openSheet: () => void;
  /** Opens the lyrics panel and the sheet. */
  openLyrics: () => void;
  /** The tooltip of the output button after a failed switch; empty otherwise. */
  outputError: string;
  setOutputError: (text: string) => void;
  queuePanelOpen: boolean;
  toggleQueuePanel: () => void;
  inert: boolean;
}

export function PlayerBar({ openSheet, openLyrics, outputError, setOutputError, queuePanelOpen, toggleQueuePanel, inert }: PlayerBarProps) {
  const { current, error, next, prev, volume, setVolume } = usePlayer();
  return (
    <footer className="desktop-player" inert={inert}>
      <button type="button" className="desktop-track" disabled={!current} onClick={openSheet}>
        {current ? (
          <>
            <Cover className="cover" src={current.thumb} />
            <span className="meta">
              <span className="title">{current.title}</span>
              {/* A failure takes the artist's place, so it is seen without the queue panel. */}
              {error !== '' ? (
                <span className="sub err" title={error}>
                  {error}
                </span>
              ) : (
                <span className="sub">{current.artist}</span>
              )}
            </span>
            <LevelMeter covered={inert} />
          </>
        ) : (
          <span className="title">Bereit für Musik</span>
        )}
      </button>
      <div className="desktop-transport">
        <div className="desktop-controls">
          <ShuffleButton />
          <button type="button" className="icon" {...iconLabel('Vorheriger Titel')} onClick={prev}>
            <IconPlayerSkipBackFilled aria-hidden />
          </button>
          <PlayPauseButton className="icon desktop-play" />
          <button type="button" className="icon" {...iconLabel('Nächster Titel')} onClick={next}>
            <IconPlayerSkipForwardFilled aria-hidden />
          </button>
          <RepeatButton />
        </div>
        <BarProgress />
      </div>
      <div className="desktop-extra">
        <button type="button" className="icon lyrics-button" {...iconLabel('Songtext')} disabled={!current} onClick={openLyrics}>
          Aa
        </button>
        <SleepTimerControl variant="bar" />
        <OutputButton outputError={outputError} setOutputError={setOutputError} />
        <input
          type="range"
          className="volume"
          aria-label="Lautstärke"
          min={0}
          max={1}
          step={0.01}
          value={volume}
          onChange={(event) => setVolume(Number(event.target.value))}
        />
        <button type="button" className="icon" {...iconLabel('Warteschlange')} aria-expanded={queuePanelOpen} onClick={toggleQueuePanel}>
          <IconList aria-hidden />
        </button>
      </div>
    </footer>
  );
}
