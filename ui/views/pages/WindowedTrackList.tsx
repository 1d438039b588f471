// A track list that renders only the rows in view (and a margin) once it is
// long, so that thousands of imported tracks neither stall the first paint
// nor the scrolling. The page scrolls as usual: spacers stand in for the
// rows that are not rendered.
import { useLayoutEffect, useRef, useState } from 'react';
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { TrackList } from '../library/TrackList';
import { visibleRows, type RowWindow } from './visibleRows';

/**
 * Up to this many rows a list is rendered whole: about what a tall window
 * shows with the margins. Rendering a whole list of a few hundred rows at
 * once (as after an import) held the page for far longer than a frame.
 */
export const WINDOWING_FROM_ROWS = 50;
const MARGIN_ROWS = 10;
/** The height of a row until one has been measured (cover 50 plus 8 above and below). */
const DEFAULT_ROW_HEIGHT_PX = 66;

export interface WindowedTrackListProps {
  tracks: readonly Track[];
  lib: Library;
  onRemove?: (trackId: string) => void;
}

export function WindowedTrackList({ tracks, lib, onRemove }: WindowedTrackListProps) {
  const box = useRef<HTMLDivElement>(null);
  const rowHeight = useRef(DEFAULT_ROW_HEIGHT_PX);
  const windowed = tracks.length > WINDOWING_FROM_ROWS;
  // Until the list's place is known (right after this render), as many rows
  // as the window holds from its top and the margin: rows rendered only to be
  // dropped before the first paint made a long list's first screen later.
  const [range, setRange] = useState<RowWindow>(() => visibleRows(tracks.length, DEFAULT_ROW_HEIGHT_PX, 0, window.innerHeight, MARGIN_ROWS));

  useLayoutEffect(() => {
    if (!windowed) return;
    let frame = 0;
    const update = () => {
      frame = 0;
      const element = box.current;
      if (!element) return;
      const measured = element.querySelector<HTMLElement>('.row')?.offsetHeight;
      if (measured) rowHeight.current = measured;
      const next = visibleRows(tracks.length, rowHeight.current, element.getBoundingClientRect().top, window.innerHeight, MARGIN_ROWS);
      setRange((current) => (current.first === next.first && current.end === next.end ? current : next));
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(update);
    };
    update();
    // Whichever element scrolls the page (the content area, or the window in the narrow layout).
    window.addEventListener('scroll', schedule, { capture: true, passive: true });
    window.addEventListener('resize', schedule);
    return () => {
      window.removeEventListener('scroll', schedule, { capture: true });
      window.removeEventListener('resize', schedule);
      if (frame !== 0) cancelAnimationFrame(frame);
    };
  }, [windowed, tracks.length]);

  if (!windowed) return <TrackList tracks={tracks} lib={lib} onRemove={onRemove} />;
  const first = Math.min(range.first, tracks.length);
  const end = Math.min(range.end, tracks.length);
  return (
    <div ref={box} className="windowed-track-list" style={{ paddingTop: first * rowHeight.current, paddingBottom: (tracks.length - end) * rowHeight.current }}>
      <TrackList tracks={tracks.slice(first, end)} queue={tracks} queueStart={first} lib={lib} onRemove={onRemove} />
    </div>
  );
}
