// The player bar of the wide layout: current track, transport and progress,
// and the queue switch. Kept plain until the full player surfaces land.
import {
  IconList,
  IconPlayerSkipBackFilled,
  IconPlayerSkipForwardFilled,
} from '@tabler/icons-react';
import { usePlayer, usePlayerProgress } from '../../player/PlayerProvider';
import { formatTime } from './formatTime';
import { PlayPauseButton } from './PlayPauseButton';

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
  const { current, next, prev, seek, chooseOutput } = usePlayer();
  const { time, duration } = usePlayerProgress();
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
          </>
        ) : (
          <span className="title">Bereit für Musik</span>
        )}
      </button>
      <div className="desktop-transport">
        <div className="desktop-controls">
          <button type="button" className="icon" aria-label="Vorheriger Titel" onClick={prev}>
            <IconPlayerSkipBackFilled aria-hidden />
          </button>
          <PlayPauseButton className="icon desktop-play" />
          <button type="button" className="icon" aria-label="Nächster Titel" onClick={next}>
            <IconPlayerSkipForwardFilled aria-hidden />
          </button>
        </div>
        <div className="desktop-progress">
          <span>{formatTime(time)}</span>
          <input
            type="range"
            aria-label="Wiedergabeposition"
            min={0}
            max={duration > 0 ? duration : 1}
            step={0.1}
            value={time}
            disabled={duration === 0}
            onChange={(event) => seek(Number(event.target.value))}
          />
          <span>{formatTime(duration)}</span>
        </div>
      </div>
      <div className="desktop-extra">
        <button type="button" className="icon lyrics-button" aria-label="Songtext" disabled={!current} onClick={openLyrics}>
          Aa
        </button>
        {chooseOutput && (
          <button
            type="button"
            className="link"
            title={outputError || 'Audioausgabe auswählen'}
            onClick={() => chooseOutput().catch(() => setOutputError('Audioausgabe konnte nicht gewechselt werden.'))}
          >
            Ausgabe
          </button>
        )}
        <button type="button" className="icon" aria-label="Warteschlange" aria-expanded={queuePanelOpen} onClick={toggleQueuePanel}>
          <IconList aria-hidden />
        </button>
      </div>
    </footer>
  );
}
