// The list of track rows that every page shares: favourite button, row menu
// and playback from the clicked row.
import { useState, type CSSProperties, type KeyboardEvent, type MouseEvent } from 'react';
import { IconDotsVertical, IconHeart, IconHeartFilled, IconPlaylistAdd, IconTrash } from '@tabler/icons-react';
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { usePlayer } from '../../player/PlayerProvider';
import { pointerMenuPlacement, type PointerMenuPlacement } from './rowMenuPlacement';
import { rowMenuEntries, rowSubLine, withImportedRecords, type RowMenuEntry } from './trackRows';
import { Cover } from '../Cover';
import { iconLabel } from '../iconLabel';

export interface TrackListProps {
  tracks: readonly Track[];
  /** The list to play on a row click when it differs from the rows. */
  queue?: readonly Track[];
  /** Where the first row stands in `queue`, when the rows are a stretch of it. */
  queueStart?: number;
  lib: Library;
  onRemove?: (trackId: string) => void;
  onArtist?: (track: Track) => void;
}

interface OpenMenu {
  id: string;
  position: number;
  /** Set when a right-click opened the menu at the pointer. */
  at?: PointerMenuPlacement;
}

/** Clicks inside these parts of a row belong to them and never play the row. */
const ROW_OWN_CONTROLS = 'button, .menu';

export function TrackList({ tracks, queue, queueStart = 0, lib, onRemove, onArtist }: TrackListProps) {
  const { current, playList } = usePlayer();
  const [openMenu, setOpenMenu] = useState<OpenMenu | null>(null);
  const rows = withImportedRecords(tracks, lib.offline);
  // Positions below count in the whole list (`queueStart` on), so that a row
  // of a long list keeps its element and its open menu while the rendered
  // stretch moves with the scrolling. The open menu follows its track when
  // the list reorders (a play moves the track to the head of the history);
  // the remembered position only decides between rows of the same track, so
  // a track listed twice opens one menu.
  const openPosition =
    openMenu === null
      ? -1
      : rows[openMenu.position - queueStart]?.id === openMenu.id
        ? openMenu.position - queueStart
        : rows.findIndex((row) => row.id === openMenu.id);

  const play = (position: number) =>
    queue ? playList(withImportedRecords(queue, lib.offline), queueStart + position) : playList(rows, position);
  const onRowClick = (event: MouseEvent<HTMLElement>, position: number) => {
    if (event.target instanceof Element && event.target.closest(ROW_OWN_CONTROLS)) return;
    play(position);
  };
  // A right-click opens the row's menu where the pointer is; the keyboard's
  // menu key opens it at the "Mehr" button's place.
  const onRowContextMenu = (event: MouseEvent<HTMLElement>, track: Track, position: number) => {
    event.preventDefault();
    const at =
      event.button === 2
        ? pointerMenuPlacement({ x: event.clientX, y: event.clientY }, event.currentTarget.getBoundingClientRect(), window.innerHeight)
        : undefined;
    setOpenMenu({ id: track.id, position, at });
  };
  const onRowKey = (event: KeyboardEvent<HTMLElement>, position: number) => {
    if (event.key !== 'Enter' || event.target !== event.currentTarget) return;
    event.preventDefault();
    play(position);
  };

  return (
    <ul className="track-list">
      {rows.map((track, position) => {
        const fav = lib.isFav(track);
        const menuOpen = openPosition === position;
        return (
          <li
            key={`${track.id}:${queueStart + position}`}
            className={current?.id === track.id ? 'row active' : 'row'}
            tabIndex={0}
            onClick={(event) => onRowClick(event, position)}
            onKeyDown={(event) => onRowKey(event, position)}
            onContextMenu={(event) => onRowContextMenu(event, track, position)}
          >
            <Cover className="cover" src={track.thumb} loading="lazy" />
            <div className="meta">
              <div className="title">{track.title}</div>
              <div className="sub">{rowSubLine(track, lib.offline)}</div>
            </div>
            <button
              type="button"
              className={fav ? 'icon fav on' : 'icon fav'}
              {...iconLabel('Lieblingssong')}
              aria-pressed={fav}
              onClick={() => lib.toggleFav(track)}
            >
              {fav ? <IconHeartFilled aria-hidden /> : <IconHeart aria-hidden />}
            </button>
            <button
              type="button"
              className="icon more"
              {...iconLabel('Mehr')}
              aria-expanded={menuOpen}
              onClick={() => setOpenMenu(menuOpen ? null : { id: track.id, position: queueStart + position })}
            >
              <IconDotsVertical aria-hidden />
            </button>
            {menuOpen && (
              <RowMenu
                at={openMenu?.at}
                entries={rowMenuEntries(track, Boolean(onArtist), Boolean(onRemove))}
                choose={(entry) => {
                  setOpenMenu(null);
                  if (entry === 'add') lib.askAdd(track);
                  else if (entry === 'artist') onArtist?.(track);
                  else onRemove?.(track.id);
                }}
              />
            )}
          </li>
        );
      })}
    </ul>
  );
}

/** The open row's menu; choosing an entry closes it and puts the focus back on the row's menu button. */
function RowMenu({ entries, choose, at }: { entries: RowMenuEntry[]; choose: (entry: RowMenuEntry) => void; at?: PointerMenuPlacement }) {
  const placement = at
    ? { className: at.upward ? 'menu glass at-pointer upward' : 'menu glass at-pointer', style: { '--menu-left': `${at.leftPx}px`, '--menu-top': `${at.topPx}px` } as CSSProperties }
    : { className: 'menu glass' };
  return (
    <div {...placement} role="menu">
      {entries.map((entry) => (
        <button
          key={entry}
          type="button"
          role="menuitem"
          onClick={(event) => {
            // The menu goes with the choice; its button takes the focus back,
            // so a dialog the choice opens returns there when it closes.
            event.currentTarget.closest('li')?.querySelector<HTMLElement>('button.more')?.focus();
            choose(entry);
          }}
        >
          {entry === 'add' && (
            <>
              <IconPlaylistAdd aria-hidden /> Zur Playlist
            </>
          )}
          {entry === 'artist' && 'Zum Künstlerprofil'}
          {entry === 'remove' && (
            <>
              <IconTrash aria-hidden /> Entfernen
            </>
          )}
        </button>
      ))}
    </div>
  );
}
