// The single owner of the user's library. It keeps the persisted lists, the
// offline list and the import status, hands the library to the views through
// context, and wraps the player engine so that track starts reach the history.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { PlayerProvider } from '../player/PlayerProvider';
import { tellShell } from '../shell/bridge';
import { reloadOffline, runImport } from './importRun';
import * as ops from './libraryOps';
import { usablePlaylists, usableRegion, usableTracks } from './libraryShape';
import type { LibrarySnapshot } from './librarySnapshot';
import { noLocalAudioStore, type LocalAudioStore } from './localAudioStore';
import { GIVE_BACK_MEMORY_COMMAND, giveBackAfterImports } from './memoryGiveBack';
import { pageSaves } from './pendingSaves';
import { FAVS, PLAYLISTS, RECENT, REGION } from './storageKeys';
import type { Playlist, Track } from './track';
import { usePersistentValue } from './usePersistentValue';
import { browserLocalStorage } from './webStorage';

/** The library object every view receives as `lib`. Operations never fail; requests that make no sense change nothing. */
export interface Library {
  readonly favs: Track[];
  readonly recent: Track[];
  readonly playlists: Playlist[];
  readonly region: string;
  readonly offline: Track[];
  isFav(track: Pick<Track, 'id'>): boolean;
  toggleFav(track: Track): void;
  addTo(playlistId: string, track: Track): void;
  createPlaylist(name: string, track?: Track): void;
  removePlaylist(playlistId: string): void;
  removeFrom(playlistId: string, trackId: string): void;
  /** Opens the add-to-playlist dialog for a track, or closes it without one. */
  askAdd(track?: Track | null): void;
}

export interface LibraryContextValue {
  lib: Library;
  setRegion(code: string): void;
  importFiles(files: readonly File[]): Promise<void>;
  importStatus: string;
  applySync(snapshot: LibrarySnapshot): void;
  /** While set, the add-to-playlist dialog is open for this track. */
  addTarget: Track | null;
}

const LibraryContext = createContext<LibraryContextValue | null>(null);

export function useLibrary(): LibraryContextValue {
  const value = useContext(LibraryContext);
  if (!value) throw new Error('useLibrary must be used inside a LibraryProvider');
  return value;
}

const notifyImportThroughShell = (count: number) => tellShell('notify_import', { count });
const giveBackMemoryThroughShell = () => tellShell(GIVE_BACK_MEMORY_COMMAND);

export interface LibraryProviderProps {
  children?: ReactNode;
  /** The key/value store; the webview's local storage unless a test gives another. */
  storage?: Storage;
  /** The store of imported files; without one, offline stays empty and importing does nothing. */
  localAudioStore?: LocalAudioStore;
  notifyImport?: (count: number) => void;
  /** Asks the shell to let the web engine give back what imports left behind. */
  giveBackMemory?: () => void;
}

export function LibraryProvider({
  children,
  storage = browserLocalStorage(),
  localAudioStore = noLocalAudioStore,
  notifyImport = notifyImportThroughShell,
  giveBackMemory = giveBackMemoryThroughShell,
}: LibraryProviderProps) {
  const [favs, setFavs] = usePersistentValue(FAVS.key, FAVS.defaultValue, storage, usableTracks);
  const [recent, setRecent] = usePersistentValue(RECENT.key, RECENT.defaultValue, storage, usableTracks);
  const [playlists, setPlaylists] = usePersistentValue(PLAYLISTS.key, PLAYLISTS.defaultValue, storage, usablePlaylists);
  const [region, setRegionValue] = usePersistentValue(REGION.key, REGION.defaultValue, storage, (v) =>
    usableRegion(v, REGION.defaultValue),
  );
  const [offline, setOffline] = useState<Track[]>([]);
  const wholeOffline = useRef<readonly Track[] | undefined>(undefined);
  const [importStatus, setImportStatus] = useState('');
  const [addTarget, setAddTarget] = useState<Track | null>(null);
  const giveBack = useRef(giveBackMemory);
  giveBack.current = giveBackMemory;
  const [importMemory] = useState(() => giveBackAfterImports(() => giveBack.current()));
  useEffect(() => () => importMemory.dispose(), [importMemory]);

  useEffect(() => {
    let wanted = true;
    void reloadOffline(localAudioStore, {
      setStatus: (text) => wanted && setImportStatus(text),
      setOffline: (tracks) => wanted && setOffline(tracks),
      wholeOffline: {
        get current() {
          return wholeOffline.current;
        },
        set current(tracks) {
          if (wanted) wholeOffline.current = tracks;
        },
      },
    }, true);
    return () => {
      wanted = false;
    };
  }, [localAudioStore]);

  const importFiles = useCallback(
    async (files: readonly File[]) => {
      if (localAudioStore === noLocalAudioStore) return;
      importMemory.importStarted();
      try {
        // The program's end waits for an import under way (a few seconds at most).
        await pageSaves.track(
          runImport(localAudioStore, files, {
            setStatus: setImportStatus,
            setOffline,
            wholeOffline,
            notifyImport,
          }),
        );
      } finally {
        importMemory.importEnded();
      }
    },
    [localAudioStore, notifyImport, importMemory],
  );

  const onTrackStart = useCallback((track: Track) => setRecent((r) => ops.recordTrackStart(r, track)), [setRecent]);
  const getLocalFile = useCallback((id: string) => localAudioStore.getLocalFile(id), [localAudioStore]);

  const applySync = useCallback(
    (snapshot: LibrarySnapshot) => {
      setFavs(snapshot.favs);
      setRecent(snapshot.recent);
      setPlaylists(snapshot.playlists);
      setRegionValue(snapshot.region);
    },
    [setFavs, setRecent, setPlaylists, setRegionValue],
  );

  const isFav = useMemo(() => ops.favouriteCheck(favs), [favs]);
  const lib = useMemo<Library>(
    () => ({
      favs,
      recent,
      playlists,
      region,
      offline,
      isFav,
      toggleFav: (track) => setFavs((f) => ops.toggleFav(f, track)),
      addTo: (playlistId, track) => setPlaylists((p) => ops.addTo(p, playlistId, track)),
      createPlaylist: (name, track) => {
        const id = ops.randomId();
        setPlaylists((p) => ops.createPlaylist(p, name, track, id));
      },
      removePlaylist: (playlistId) => setPlaylists((p) => ops.removePlaylist(p, playlistId)),
      removeFrom: (playlistId, trackId) => setPlaylists((p) => ops.removeFrom(p, playlistId, trackId)),
      askAdd: (track) => setAddTarget(track ?? null),
    }),
    [favs, isFav, recent, playlists, region, offline, setFavs, setPlaylists],
  );

  const value = useMemo<LibraryContextValue>(
    () => ({ lib, setRegion: setRegionValue, importFiles, importStatus, applySync, addTarget }),
    [lib, setRegionValue, importFiles, importStatus, applySync, addTarget],
  );

  return (
    <LibraryContext.Provider value={value}>
      <PlayerProvider onTrackStart={onTrackStart} getLocalFile={getLocalFile} offline={offline}>
        {children}
      </PlayerProvider>
    </LibraryContext.Provider>
  );
}
