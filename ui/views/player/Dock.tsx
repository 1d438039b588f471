// The dock: the two video containers (always present and only reclassed, so
// the embedded player survives every layout change), the compact video's
// expand bar, the mini player, the bottom navigation and the now-playing
// sheet.
import { forwardRef, useCallback } from 'react';
import { usePlayer } from '../../player/PlayerProvider';
import { MobileNav } from '../shell/MobileNav';
import type { Route, RouteName } from '../shell/route';
import { MiniPlayer } from './MiniPlayer';
import { NowPlayingSheet } from './NowPlayingSheet';
import { YouTubeVideo } from './YouTubeVideo';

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
  const { current, bindVideoSlot } = usePlayer();
  const youtubeMode = youtubeVideoActive ? (sheetOpen ? 'full' : 'compact') : 'off';
  const localMode = localVideoActive && sheetOpen && showLocalVideo ? 'full' : 'off';
  const bindSlot = useCallback((slot: HTMLDivElement | null) => bindVideoSlot(slot), [bindVideoSlot]);
  const sheetShown = sheetOpen && current !== null;
  const openSheet = () => setSheetOpen(true);

  return (
    <div
      ref={ref}
      className={sheetShown ? 'dock player-open' : 'dock'}
      role={sheetShown ? 'dialog' : undefined}
      aria-modal={sheetShown ? true : undefined}
      aria-label={sheetShown ? 'Läuft gerade' : undefined}
    >
      <YouTubeVideo mode={youtubeMode} />
      <div className={`video local-video-slot ${localMode}`} ref={bindSlot} />
      {youtubeVideoActive && !sheetOpen && current && (
        <button type="button" className="compact-expand" aria-label="Videoplayer vergrößern" onClick={openSheet}>
          <span className="title">{current.title}</span>
          <span aria-hidden="true">↗</span>
        </button>
      )}
      {!sheetOpen && <MiniPlayer openSheet={openSheet} />}
      {!sheetOpen && <MobileNav section={section} go={go} />}
      {sheetShown && (
        <NowPlayingSheet
          close={() => setSheetOpen(false)}
          lyricsOpen={lyricsOpen}
          toggleLyrics={toggleLyrics}
          showsVideo={youtubeVideoActive || (localVideoActive && showLocalVideo)}
          localVideoActive={localVideoActive}
          showLocalVideo={showLocalVideo}
          setShowLocalVideo={setShowLocalVideo}
        />
      )}
    </div>
  );
});
