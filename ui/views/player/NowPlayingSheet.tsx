// The now-playing sheet. Kept plain until the full player surfaces land: the
// collapse button (the first button of the dock, which takes the focus when
// the sheet opens), the picture, title, play button and lyrics switch.
import { IconChevronDown } from '@tabler/icons-react';
import { usePlayer } from '../../player/PlayerProvider';
import { PlayPauseButton } from './PlayPauseButton';

export interface NowPlayingSheetProps {
  close: () => void;
  lyricsOpen: boolean;
  toggleLyrics: () => void;
  /** The picture is a video (YouTube, or an imported video shown as video). */
  showsVideo: boolean;
  localVideoActive: boolean;
  showLocalVideo: boolean;
  setShowLocalVideo: (on: boolean) => void;
}

export function NowPlayingSheet({ close, lyricsOpen, toggleLyrics, showsVideo, localVideoActive, showLocalVideo, setShowLocalVideo }: NowPlayingSheetProps) {
  const { current, error } = usePlayer();
  if (!current) return null;
  return (
    <div className="sheet now-playing">
      <div className="sheet-head">
        <button type="button" className="icon" aria-label="Player einklappen" onClick={close}>
          <IconChevronDown aria-hidden />
        </button>
        {localVideoActive ? (
          <div className="media-mode" role="group" aria-label="Wiedergabemodus">
            <button type="button" aria-pressed={showLocalVideo} onClick={() => setShowLocalVideo(true)}>
              Video
            </button>
            <button type="button" aria-pressed={!showLocalVideo} onClick={() => setShowLocalVideo(false)}>
              Audio
            </button>
          </div>
        ) : (
          <span className="now-playing-label">LÄUFT GERADE</span>
        )}
        <button type="button" className="icon lyrics-button" aria-label="Songtext" aria-pressed={lyricsOpen} onClick={toggleLyrics}>
          Aa
        </button>
      </div>
      {showsVideo ? <div className="video-space" /> : <img className="full-art" src={current.thumb} alt="" />}
      <div className="sheet-content">
        {error !== '' && <p className="err">{error}</p>}
        <div className="np">
          <h2 className="np-title">{current.title}</h2>
          <p>{current.artist}</p>
        </div>
        <div className="controls">
          <PlayPauseButton className="playbtn" />
        </div>
      </div>
    </div>
  );
}
