// The now-playing sheet: the current track over its blurred cover, with the
// mode switch of an imported video, the picture or the video's place, large
// controls, the action pills, the lyrics and the next 20 titles.
import {
  IconChevronDown,
  IconHeart,
  IconHeartFilled,
  IconPlayerSkipBackFilled,
  IconPlayerSkipForwardFilled,
  IconPlaylistAdd,
} from '@tabler/icons-react';
import { useRef, type CSSProperties } from 'react';
import { usePlayer } from '../../player/PlayerProvider';
import { useLibrary } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { LyricsPanel } from './LyricsPanel';
import { PlayPauseButton } from './PlayPauseButton';
import { SheetSeek } from './SeekSliders';
import { SleepTimerControl } from './SleepTimerControl';
import { useLyricsIntoView } from './useLyricsIntoView';
import { RepeatButton, ShuffleButton } from './TransportButtons';
import { followingTracks, SHEET_UP_NEXT_LIMIT } from './upNext';
import { Cover } from '../Cover';
import { iconLabel } from '../iconLabel';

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
  const { current, error, prev, next } = usePlayer();
  const sheet = useRef<HTMLDivElement>(null);
  useLyricsIntoView(lyricsOpen, sheet);
  if (!current) return null;
  const background = { '--sheet-cover': `url(${JSON.stringify(current.thumb)})` } as CSSProperties;
  return (
    <div className="sheet now-playing" ref={sheet}>
      <div className="sheet-bg" style={background} aria-hidden="true" />
      <div className="sheet-head">
        <button type="button" className="icon" {...iconLabel('Player einklappen')} onClick={close}>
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
        <button type="button" className="icon lyrics-button" {...iconLabel('Songtext')} aria-pressed={lyricsOpen} onClick={toggleLyrics}>
          Aa
        </button>
      </div>
      {showsVideo ? <div className="video-space" /> : <Cover className="full-art" src={current.thumb} />}
      <div className="sheet-content">
        {error !== '' && (
          <p className="err" role="status">
            {error}
          </p>
        )}
        <TitleBlock track={current} />
        <SheetSeek />
        <div className="controls">
          <ShuffleButton dimWhenOff />
          <button type="button" className="icon" {...iconLabel('Zurück')} onClick={prev}>
            <IconPlayerSkipBackFilled aria-hidden />
          </button>
          <PlayPauseButton className="playbtn" />
          <button type="button" className="icon" {...iconLabel('Weiter')} onClick={next}>
            <IconPlayerSkipForwardFilled aria-hidden />
          </button>
          <RepeatButton dimWhenOff />
        </div>
        <ActionPills track={current} lyricsOpen={lyricsOpen} toggleLyrics={toggleLyrics} />
        {lyricsOpen && <LyricsPanel key={current.id} track={current} />}
        <UpNext />
      </div>
    </div>
  );
}

function TitleBlock({ track }: { track: Track }) {
  const { lib } = useLibrary();
  const fav = lib.isFav(track);
  return (
    <div className="np">
      <div className="np-text">
        <h2 className="np-title">{track.title}</h2>
        <p className="np-artist">{track.artist}</p>
      </div>
      <button type="button" className={fav ? 'icon fav accent' : 'icon fav'} {...iconLabel('Lieblingssong')} aria-pressed={fav} onClick={() => lib.toggleFav(track)}>
        {fav ? <IconHeartFilled aria-hidden /> : <IconHeart aria-hidden />}
      </button>
    </div>
  );
}

function ActionPills({ track, lyricsOpen, toggleLyrics }: { track: Track; lyricsOpen: boolean; toggleLyrics: () => void }) {
  const { lib } = useLibrary();
  return (
    <div className="row-actions now-playing-actions">
      <button type="button" className="pill" aria-pressed={lyricsOpen} onClick={toggleLyrics}>
        Songtext
      </button>
      {track.credits && (
        <a className="pill" href={track.credits.url} target="_blank" rel="noopener noreferrer" referrerPolicy="no-referrer">
          Quelle · {track.credits.license}
        </a>
      )}
      <button type="button" className="pill" onClick={() => lib.askAdd(track)}>
        <IconPlaylistAdd aria-hidden /> Zur Playlist
      </button>
      <SleepTimerControl variant="sheet" />
    </div>
  );
}

function UpNext() {
  const { queue, index, playList } = usePlayer();
  const following = followingTracks(queue, index, SHEET_UP_NEXT_LIMIT);
  if (following.length === 0) return null;
  return (
    <section className="now-playing-queue" aria-label="Als Nächstes">
      <h3>Als Nächstes</h3>
      {following.map(({ track, position }) => (
        <button key={position} type="button" className="row" onClick={() => playList(queue, position)}>
          <Cover className="cover" src={track.thumb} />
          <span className="meta">
            <span className="title">{track.title}</span>
            <span className="sub">{track.artist}</span>
          </span>
        </button>
      ))}
    </section>
  );
}
