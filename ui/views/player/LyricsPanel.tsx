// The words of the current track (one panel per track): the LRCLIB search,
// then the timed lines with the sung one marked and kept in view, or the
// plain text. Only the lines re-render with the position, and only when the
// active line changes.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { activeLineIndex, lyricScrollTarget, type TimedLine } from '../../player/lrc';
import { lyricsDisplayOf, LYRICS_TIMING_MISMATCH } from '../../player/lyricsDisplay';
import { lyricsQueryOf, roundedDuration } from '../../player/lyricsMatch';
import { fetchLyricsAnswer } from '../../player/lyricsSearch';
import { LYRICS_SEARCH_START, LyricsSession } from '../../player/lyricsSession';
import { usePlayerProgressSelector } from '../../player/PlayerProvider';
import type { Track } from '../../state/track';
import { scrollBehavior } from '../reducedMotion';

export function LyricsPanel({ track }: { track: Track }) {
  const p = usePlayerProgressSelector(({ duration }) => roundedDuration(duration));
  const { title, artist } = lyricsQueryOf(track);
  const [search, setSearch] = useState(LYRICS_SEARCH_START);
  const [session] = useState(() => new LyricsSession(fetchLyricsAnswer, setSearch));

  useEffect(() => session.search({ title, artist }, p), [session, title, artist, p]);
  useEffect(() => () => session.end(), [session]);

  const rawTitle = track.title ?? '';
  const display = useMemo(() => lyricsDisplayOf(search.record, rawTitle, p), [search.record, rawTitle, p]);

  return (
    <section className="lyrics-section" aria-label="Songtext">
      <div className="sec-head">
        <h3>Songtext</h3>
        <span className="muted">LRCLIB</span>
      </div>
      {search.status !== '' && (
        <p className="muted" role="status">
          {search.status}
        </p>
      )}
      {display.timedLines.length > 0 ? (
        <TimedLyrics lines={display.timedLines} />
      ) : (
        display.plainText !== '' && (
          <>
            {display.mismatch && <p className="muted">{LYRICS_TIMING_MISMATCH}</p>}
            <p className="lyrics-plain">{display.plainText}</p>
          </>
        )
      )}
    </section>
  );
}

function TimedLyrics({ lines }: { lines: TimedLine[] }) {
  const active = usePlayerProgressSelector(({ time }) => activeLineIndex(lines, time));
  const scroller = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const container = scroller.current;
    const line = active >= 0 ? container?.children[active] : undefined;
    if (!container || !line) return;
    const top = lyricScrollTarget(
      line.getBoundingClientRect().top,
      container.getBoundingClientRect().top,
      container.scrollTop,
      container.clientHeight,
    );
    container.scrollTo?.({ top, behavior: scrollBehavior() });
  }, [active]);

  return (
    <div className="lyrics-scroll" ref={scroller}>
      {lines.map((line, i) => (
        <p key={i} className={i === active ? 'lyric-line active' : 'lyric-line'} aria-current={i === active ? 'true' : undefined}>
          {line.words === '' ? '♪' : line.words}
        </p>
      ))}
    </div>
  );
}
