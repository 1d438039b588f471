// The dock: the two video containers (always present, so the embedded player
// made from "yt-host" survives every layout change), the compact video's
// expand bar, the mini player, the bottom navigation and the now-playing
// sheet. Kept plain until the full player surfaces land.
import { forwardRef, useCallback } from 'react';
import { IconChevronDown, IconPlayerPauseFilled, IconPlayerPlayFilled, IconPlayerSkipForwardFilled } from '@tabler/icons-react';
import { YOUTUBE_HOST_ELEMENT_ID } from '../../player/youtubeAdapter';
import { usePlayer } from '../../player/PlayerProvider';
import { MobileNav } from '../shell/MobileNav';
import type { Route, RouteName } from '../shell/route';

export interface DockProps {
  sheetOpen: boolean;
  setSheetOpen: (open: boolean) => void;
  lyricsOpen: boolean;
  toggleLyrics: () => void;
  youtubeVideoActive: boolean;
  localVideoActive: boolean;
  showLocalVideo: boolean;
  setShowLocalVideo: (on: boolean) => void;
  section: RouteName;
  go: (route: Route) => void;
}

export const Dock = forwardRef<HTMLDivElement, DockProps>(function Dock(
  { sheetOpen, setSheetOpen, lyricsOpen, toggleLyrics, youtubeVideoActive, localVideoActive, showLocalVideo, setShowLocalVideo, section, go },
  ref,
) {
  const { current, playing, toggle, next, bindVideoSlot } = usePlayer();
  const youtubeMode = youtubeVideoActive ? (sheetOpen ? 'full' : 'compact') : 'off';
  const localMode = localVideoActive && sheetOpen && showLocalVideo ? 'full' : 'off';
  const bindSlot = useCallback((slot: HTMLDivElement | null) => bindVideoSlot(slot), [bindVideoSlot]);
  const sheetShown = sheetOpen && current !== null;

  return (
    <div
      ref={ref}
      className={sheetShown ? 'dock player-open' : 'dock'}
      role={sheetShown ? 'dialog' : undefined}
      aria-modal={sheetShown ? true : undefined}
      aria-label={sheetShown ? 'Läuft gerade' : undefined}
    >
      <div className={`video ${youtubeMode}`}>
        <div id={YOUTUBE_HOST_ELEMENT_ID} />
      </div>
      <div className={`video local-video-slot ${localMode}`} ref={bindSlot} />
      {youtubeVideoActive && !sheetOpen && current && (
        <button type="button" className="compact-expand" aria-label="Videoplayer vergrößern" onClick={() => setSheetOpen(true)}>
          <span className="title">{current.title}</span>
          <span aria-hidden="true">↗</span>
        </button>
      )}
      {current && !sheetOpen && (
        <div className="mini glass" onClick={(event) => !(event.target as Element).closest('button') && setSheetOpen(true)}>
          <img className="cover" src={current.thumb} alt="" />
          <span className="meta">
            <span className="title">{current.title}</span>
            <span className="sub">{current.artist}</span>
          </span>
          <button type="button" className="icon" aria-label={playing ? 'Pause' : 'Abspielen'} onClick={toggle}>
            {playing ? <IconPlayerPauseFilled aria-hidden /> : <IconPlayerPlayFilled aria-hidden />}
          </button>
          <button type="button" className="icon" aria-label="Nächster Song" onClick={next}>
            <IconPlayerSkipForwardFilled aria-hidden />
          </button>
        </div>
      )}
      {!sheetOpen && <MobileNav section={section} go={go} />}
      {sheetShown && current && (
        <div className="sheet now-playing">
          <div className="sheet-head">
            <button type="button" className="icon" aria-label="Player einklappen" onClick={() => setSheetOpen(false)}>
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
          {youtubeVideoActive || (localVideoActive && showLocalVideo) ? (
            <div className="video-space" />
          ) : (
            <img className="full-art" src={current.thumb} alt="" />
          )}
          <div className="sheet-content">
            <div className="np">
              <h2 className="np-title">{current.title}</h2>
              <p>{current.artist}</p>
            </div>
            <div className="controls">
              <button type="button" className="playbtn" aria-label={playing ? 'Pause' : 'Abspielen'} onClick={toggle}>
                {playing ? <IconPlayerPauseFilled aria-hidden /> : <IconPlayerPlayFilled aria-hidden />}
              </button>
            </div>
          </div>
        </div>
      )}
    </div>
  );
});
