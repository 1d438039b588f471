// The words of the current track (one panel per track): the file's own
// lyrics, kept ones or an LRCLIB search, then the timed lines with the sung
// one marked and kept in view, or the plain text. Only the lines re-render
// with the position, and only when the active line changes.
import { useLayoutEffect, useMemo, useRef } from 'react';
import { activeLineIndex, lyricScrollTarget, type TimedLine } from '../../player/lrc';
import { lyricsDisplayOf, LYRICS_TIMING_MISMATCH } from '../../player/lyricsDisplay';
import { roundedDuration } from '../../player/lyricsMatch';
import { usePlayerProgressSelector } from '../../player/PlayerProvider';
import { formatLyricsOffset, LYRICS_NUDGE_STEP_SECONDS } from '../../player/trackLyrics';
import type { Track } from '../../state/track';
import { scrollBehavior } from '../reducedMotion';
import { useTrackLyrics } from './useTrackLyrics';

export const LOAD_LRC_FILE = 'LRC-Datei laden';
const OWN_LYRICS_LABEL = 'Eigene Datei';
const stepText = String(LYRICS_NUDGE_STEP_SECONDS).replace('.', ',');

export function LyricsPanel({ track }: { track: Track }) {
  const p = usePlayerProgressSelector(({ duration }) => roundedDuration(duration));
  const lyrics = useTrackLyrics(track, p);
  const rawTitle = track.title ?? '';
  const display = useMemo(() => lyricsDisplayOf(lyrics.record, rawTitle, p), [lyrics.record, rawTitle, p]);
  const fileInput = useRef<HTMLInputElement>(null);

  return (
    <section className="lyrics-section" aria-label="Songtext">
      <div className="sec-head">
        <h3>Songtext</h3>
        <span className="muted">{lyrics.source === 'file' ? OWN_LYRICS_LABEL : 'LRCLIB'}</span>
      </div>
      {track.source === 'local' && (
        <div className="lyrics-tools">
          <button type="button" className="pill" onClick={() => fileInput.current?.click()}>
            {LOAD_LRC_FILE}
          </button>
          <input
            ref={fileInput}
            type="file"
            accept=".lrc"
            hidden
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = '';
              if (file) lyrics.loadLrcFile(file);
            }}
          />
          {lyrics.fileStatus !== '' && (
            <p className="err" role="status">
              {lyrics.fileStatus}
            </p>
          )}
        </div>
      )}
      {lyrics.status !== '' && (
        <p className="muted" role="status">
          {lyrics.status}
        </p>
      )}
      {display.timedLines.length > 0 ? (
        <>
          <div className="lyrics-tools lyrics-nudge" role="group" aria-label="Zeitversatz des Songtexts">
            <button type="button" className="pill" aria-label={`Songtext ${stepText} s früher`} onClick={() => lyrics.nudge(-1)}>
              −{stepText} s
            </button>
            <span className="muted" aria-live="polite">
              {formatLyricsOffset(lyrics.offsetSeconds)}
            </span>
            <button type="button" className="pill" aria-label={`Songtext ${stepText} s später`} onClick={() => lyrics.nudge(1)}>
              +{stepText} s
            </button>
          </div>
          <TimedLyrics lines={display.timedLines} offsetSeconds={lyrics.offsetSeconds} />
        </>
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

/** `offsetSeconds`: the user's nudge; positive shows every line that much later. */
function TimedLyrics({ lines, offsetSeconds }: { lines: TimedLine[]; offsetSeconds: number }) {
  const active = usePlayerProgressSelector(({ time }) => activeLineIndex(lines, time - offsetSeconds));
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
