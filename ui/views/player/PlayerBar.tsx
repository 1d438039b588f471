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
  const { current, next, prev, volume, setVolume } = usePlayer();
  return (
    <footer className="desktop-player" inert={inert}>
      <button type="button" className="desktop-track" disabled={!current} onClick={openSheet}>
        {current ? (
          <>
            <img className="cover" src={current.thumb} alt="" />
            <span className="meta">
              <span className="title">{current.title}</span>
              <span className="sub">{current.artist}</span>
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
          <button type="button" className="icon" aria-label="Vorheriger Titel" onClick={prev}>
            <IconPlayerSkipBackFilled aria-hidden />
          </button>
          <PlayPauseButton className="icon desktop-play" />
          <button type="button" className="icon" aria-label="Nächster Titel" onClick={next}>
            <IconPlayerSkipForwardFilled aria-hidden />
          </button>
          <RepeatButton />
        </div>
        <BarProgress />
      </div>
      <div className="desktop-extra">
        <button type="button" className="icon lyrics-button" aria-label="Songtext" disabled={!current} onClick={openLyrics}>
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
        <button type="button" className="icon" aria-label="Warteschlange" aria-expanded={queuePanelOpen} onClick={toggleQueuePanel}>
          <IconList aria-hidden />
        </button>
      </div>
    </footer>
  );
}
