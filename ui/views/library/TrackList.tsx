// The list of track rows that every page shares: favourite button, row menu
// and playback from the clicked row.
import { memo, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent } from 'react';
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
  const openIndex =
    openMenu === null
      ? -1
      : rows[openMenu.position - queueStart]?.id === openMenu.id
        ? openMenu.position - queueStart
        : rows.findIndex((row) => row.id === openMenu.id);

  // The rows' handlers act on what the last render saw, through one object
  // that never changes: a row whose own values stay the same is not rendered
  // again when the list is (each scrolling frame of a long list, a
  // favourite toggled elsewhere in it).
  const latest = useRef({ rows, queue, queueStart, lib, playList, onRemove, onArtist });
  useLayoutEffect(() => {
    latest.current = { rows, queue, queueStart, lib, playList, onRemove, onArtist };
  });
  const actions = useMemo<RowActions>(() => {
    const play = (position: number) => {
      const { rows, queue, queueStart, lib, playList } = latest.current;
      if (queue) playList(withImportedRecords(queue, lib.offline), position);
      else playList(rows, position - queueStart);
    };
    return {
      play,
      toggleFav: (track) => latest.current.lib.toggleFav(track),
      openMenu: (track, position, at) => setOpenMenu({ id: track.id, position, at }),
      closeMenu: () => setOpenMenu(null),
      choose: (entry, track) => {
        setOpenMenu(null);
        const { lib, onArtist, onRemove } = latest.current;
        if (entry === 'add') lib.askAdd(track);
        else if (entry === 'artist') onArtist?.(track);
        else onRemove?.(track.id);
      },
    };
  }, []);

  return (
    <ul className="track-list">
      {rows.map((track, index) => {
        const position = queueStart + index;
        const menuOpen = openIndex === index;
        return (
          <TrackRow
            key={`${track.id}:${position}`}
            track={track}
            position={position}
            active={current?.id === track.id}
            fav={lib.isFav(track)}
            subLine={rowSubLine(track, lib.offline)}
            menuOpen={menuOpen}
            menuAt={menuOpen ? openMenu?.at : undefined}
            withArtist={Boolean(onArtist)}
            withRemove={Boolean(onRemove)}
            actions={actions}
          />
        );
      })}
    </ul>
  );
}

interface RowActions {
  /** Plays the list from the row at this position of the whole list. */
  play(position: number): void;
  toggleFav(track: Track): void;
  openMenu(track: Track, position: number, at?: PointerMenuPlacement): void;
  closeMenu(): void;
  choose(entry: RowMenuEntry, track: Track): void;
}

interface TrackRowProps {
  track: Track;
  /** In the whole list. */
  position: number;
  active: boolean;
  fav: boolean;
  subLine: string;
  menuOpen: boolean;
  menuAt: PointerMenuPlacement | undefined;
  withArtist: boolean;
  withRemove: boolean;
  actions: RowActions;
}

const TrackRow = memo(function TrackRow({ track, position, active, fav, subLine, menuOpen, menuAt, withArtist, withRemove, actions }: TrackRowProps) {
  const onClick = (event: MouseEvent<HTMLElement>) => {
    if (event.target instanceof Element && event.target.closest(ROW_OWN_CONTROLS)) return;
    actions.play(position);
  };
  // A right-click opens the row's menu where the pointer is; the keyboard's
  // menu key opens it at the "Mehr" button's place.
  const onContextMenu = (event: MouseEvent<HTMLElement>) => {
    event.preventDefault();
    const at =
      event.button === 2
        ? pointerMenuPlacement({ x: event.clientX, y: event.clientY }, event.currentTarget.getBoundingClientRect(), window.innerHeight)
        : undefined;
    actions.openMenu(track, position, at);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== 'Enter' || event.target !== event.currentTarget) return;
    event.preventDefault();
    actions.play(position);
  };
  return (
    <li className={active ? 'row active' : 'row'} tabIndex={0} onClick={onClick} onKeyDown={onKeyDown} onContextMenu={onContextMenu}>
      {/* A cover decoded during a scrolling frame would lengthen it. */}
      <Cover className="cover" src={track.thumb} loading="lazy" decoding="async" />
      <div className="meta">
        <div className="title">{track.title}</div>
        <div className="sub">{subLine}</div>
      </div>
      <button
        type="button"
        className={fav ? 'icon fav on' : 'icon fav'}
        {...iconLabel('Lieblingssong')}
        aria-pressed={fav}
        onClick={() => actions.toggleFav(track)}
      >
        {fav ? <IconHeartFilled aria-hidden /> : <IconHeart aria-hidden />}
      </button>
      <button
        type="button"
        className="icon more"
        {...iconLabel('Mehr')}
        aria-expanded={menuOpen}
        onClick={() => (menuOpen ? actions.closeMenu() : actions.openMenu(track, position))}
      >
        <IconDotsVertical aria-hidden />
      </button>
      {menuOpen && <RowMenu at={menuAt} entries={rowMenuEntries(track, withArtist, withRemove)} choose={(entry) => actions.choose(entry, track)} />}
    </li>
  );
});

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
