// One list of tracks: favourites, history, charts or a playlist.
import { useEffect, useState } from 'react';
import { IconArrowsShuffle, IconChevronLeft, IconPlayerPlayFilled, IconTrash } from '@tabler/icons-react';
import { fetchCharts } from '../../catalog/dataApi';
import { catalogErrorText } from '../../catalog/dataApiErrors';
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { usePlayer } from '../../player/PlayerProvider';
import type { ListRoute } from '../shell/route';
import { deletePlaylistQuestion, EMPTY_LIST_TEXT, listContent } from './listContent';
import { WindowedTrackList } from '../pages/WindowedTrackList';
import { shuffledCopy } from './trackRows';
import { iconLabel } from '../iconLabel';

export interface ListViewProps {
  view: ListRoute;
  lib: Library;
  back: () => void;
  /** The webview's confirmation dialog; replaceable in tests. */
  confirm?: (question: string) => boolean;
}

function useCharts(active: boolean, region: string): { chartTracks: Track[]; error: string } {
  const [chartTracks, setChartTracks] = useState<Track[]>([]);
  const [error, setError] = useState('');
  useEffect(() => {
    if (!active) return;
    let wanted = true;
    fetchCharts(region).then(
      (tracks) => {
        if (wanted) setChartTracks(tracks);
      },
      (failure: unknown) => {
        if (wanted) setError(catalogErrorText(failure));
      },
    );
    return () => {
      wanted = false;
    };
  }, [active, region]);
  return { chartTracks, error };
}

export function ListView({ view, lib, back, confirm = (q) => window.confirm(q) }: ListViewProps) {
  const { playList } = usePlayer();
  const { chartTracks, error } = useCharts(view.kind === 'charts', lib.region);
  const { heading, tracks, playlist } = listContent(view, lib, chartTracks);

  const deletePlaylist = () => {
    if (!playlist || !confirm(deletePlaylistQuestion(playlist.name))) return;
    lib.removePlaylist(playlist.id);
    back();
  };

  return (
    <div className="page list-page">
      <header className="head">
        <button type="button" className="icon" {...iconLabel('Zurück')} onClick={back}>
          <IconChevronLeft aria-hidden />
        </button>
        <h1>{heading}</h1>
        {playlist && (
          <button type="button" className="icon" {...iconLabel('Playlist löschen')} onClick={deletePlaylist}>
            <IconTrash aria-hidden />
          </button>
        )}
      </header>
      {tracks.length > 0 && (
        <div className="actions">
          <button type="button" className="play-big" onClick={() => playList([...tracks], 0)}>
            <IconPlayerPlayFilled aria-hidden /> Abspielen
          </button>
          <button type="button" className="pill" onClick={() => playList(shuffledCopy(tracks), 0)}>
            <IconArrowsShuffle aria-hidden /> Zufall
          </button>
        </div>
      )}
      {error !== '' && <p className="err">{error}</p>}
      {tracks.length === 0 && error === '' && <p className="muted">{EMPTY_LIST_TEXT}</p>}
      <WindowedTrackList
        tracks={tracks}
        lib={lib}
        onRemove={playlist ? (trackId) => lib.removeFrom(playlist.id, trackId) : undefined}
      />
    </div>
  );
}
