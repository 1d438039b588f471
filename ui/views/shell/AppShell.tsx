// The root view: route, layout flags, the fixed regions of the window, global
// keys and dropped files.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type DragEvent } from 'react';
import { usePlayer } from '../../player/PlayerProvider';
import { useLibrary } from '../../state/LibraryProvider';
import { LOCAL_VIDEO_VISIBLE, NOW_PLAYING_OPEN, STUDIO_SIDEBAR } from '../../state/storageKeys';
import { usePersistentValue } from '../../state/usePersistentValue';
import { UpdateDialog } from '../pages/UpdateDialog';
import { Dock } from '../player/Dock';
import { PlayerBar } from '../player/PlayerBar';
import { QueuePanel } from '../player/QueuePanel';
import { youtubePictureShown } from '../player/youtubePicture';
import { contentKey, navSection, START_ROUTE, type Route } from './route';
import { RouteView } from './RouteView';
import { Sidebar } from './Sidebar';
import { Toolbar } from './Toolbar';
import { useGlobalKeys } from './useGlobalKeys';
import { useSheetFocus } from './useSheetFocus';

export function AppShell() {
  const library = useLibrary();
  const { lib, importFiles } = library;
  const { current, playing, error, toggle, next, prev } = usePlayer();

  const [route, go] = useState<Route>(START_ROUTE);
  const [queuePanelOpen, setQueuePanelOpen] = usePersistentValue(NOW_PLAYING_OPEN.key, NOW_PLAYING_OPEN.defaultValue);
  const [railPinned, setRailPinned] = usePersistentValue(STUDIO_SIDEBAR.key, STUDIO_SIDEBAR.defaultValue);
  const [showLocalVideo, setShowLocalVideo] = usePersistentValue(LOCAL_VIDEO_VISIBLE.key, LOCAL_VIDEO_VISIBLE.defaultValue);
  const [sheetOpen, setSheetOpen] = useState(false);
  const [lyricsOpen, setLyricsOpen] = useState(false);
  const [outputError, setOutputError] = useState('');
  const [quickText, setQuickText] = useState('');
  // Counted outside React state so two submissions in one tick still differ.
  const quickSearchRevision = useRef(0);

  const quickField = useRef<HTMLInputElement>(null);
  const content = useRef<HTMLElement>(null);
  const dock = useRef<HTMLDivElement>(null);

  const youtubeVideoActive = youtubePictureShown(current, error);
  const localVideoActive = current !== null && current.source === 'local' && current.video === true;
  const section = navSection(route);
  const key = contentKey(route);

  const closeSheet = useCallback(() => setSheetOpen(false), []);
  useGlobalKeys({ sheetOpen, quickField, closeSheet, toggle, next, prev });
  useSheetFocus(sheetOpen, dock);

  // A local video opens the sheet when it becomes current (or the picture is
  // switched on); a sheet the user closed stays closed for the same track.
  useEffect(() => {
    if (localVideoActive && showLocalVideo) setSheetOpen(true);
  }, [current, localVideoActive, showLocalVideo]);

  useLayoutEffect(() => {
    content.current?.scrollTo?.({ top: 0 });
    window.scrollTo?.({ top: 0 });
  }, [key]);

  const submitQuickSearch = () => {
    const query = quickText.trim();
    if (query === '') return;
    quickSearchRevision.current += 1;
    go({ name: 'search', query, revision: quickSearchRevision.current });
  };

  const onDragOver = (event: DragEvent) => {
    if ([...event.dataTransfer.types].includes('Files')) event.preventDefault();
  };
  const onDrop = (event: DragEvent) => {
    const files = [...event.dataTransfer.files];
    // Never let the webview open a dropped file in place of the program.
    event.preventDefault();
    if (sheetOpen || files.length === 0) return;
    go({ name: 'downloads' });
    void importFiles(files);
  };

  const classes = ['app', 'studio-shell'];
  if (queuePanelOpen) classes.push('queue-open');
  if (railPinned) classes.push('rail-pinned');
  if (playing) classes.push('is-playing');
  if (youtubeVideoActive && !sheetOpen) classes.push('video-compact');
  if (localVideoActive && sheetOpen && showLocalVideo) classes.push('local-video-open');

  return (
    <div className={classes.join(' ')} onDragOver={onDragOver} onDrop={onDrop}>
      <Sidebar
        route={route}
        go={go}
        playlists={lib.playlists}
        railPinned={railPinned}
        toggleRailPinned={() => setRailPinned((pinned) => !pinned)}
        inert={sheetOpen}
      />
      <Toolbar
        quickText={quickText}
        setQuickText={setQuickText}
        submitQuickSearch={submitQuickSearch}
        quickField={quickField}
        queuePanelOpen={queuePanelOpen}
        toggleQueuePanel={() => setQueuePanelOpen((open) => !open)}
        inert={sheetOpen}
      />
      <main className="content" ref={content} inert={sheetOpen}>
        <RouteView key={key} route={route} go={go} library={library} />
      </main>
      {queuePanelOpen && <QueuePanel close={() => setQueuePanelOpen(false)} inert={sheetOpen} />}
      <PlayerBar
        openSheet={() => setSheetOpen(true)}
        openLyrics={() => {
          setLyricsOpen(true);
          setSheetOpen(true);
        }}
        outputError={outputError}
        setOutputError={setOutputError}
        queuePanelOpen={queuePanelOpen}
        toggleQueuePanel={() => setQueuePanelOpen((open) => !open)}
        inert={sheetOpen}
      />
      <UpdateDialog />
      <Dock
        ref={dock}
        sheetOpen={sheetOpen}
        setSheetOpen={setSheetOpen}
        lyricsOpen={lyricsOpen}
        toggleLyrics={() => setLyricsOpen((open) => !open)}
        youtubeVideoActive={youtubeVideoActive}
        localVideoActive={localVideoActive}
        showLocalVideo={showLocalVideo}
        setShowLocalVideo={setShowLocalVideo}
        section={section}
        go={go}
      />
    </div>
  );
}
