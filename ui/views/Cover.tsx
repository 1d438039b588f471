// Every cover, thumbnail and artist picture of the UI. A picture that cannot
// load (no connection, a removed thumbnail, a broken file) shows the
// program's own placeholder, or nothing where the surface has a background of
// its own, never the webview's sign for a broken image. The starting frame
// built into index.html shows every picture as it looks when it fails: a
// picture that failed before the page script ran would keep that sign, since
// nothing heard its error. A failed picture is swapped for the placeholder
// in its error handler itself: the webview paints its broken-image sign from
// the failure on, and React's own render of the placeholder comes a task or
// more later (at start, right after the takeover, a visible flash on every
// cover of the start page without a connection).
import { useState } from 'react';
import { FALLBACK_THUMB } from '../state/track';
import { useHydrating } from '../state/useHydrating';

export interface CoverProps {
  src: string | undefined;
  className?: string;
  loading?: 'lazy' | 'eager';
  fetchPriority?: 'high' | 'low' | 'auto';
  /** `async`: the picture may be decoded after the frame that first shows its place. */
  decoding?: 'async' | 'sync' | 'auto';
  /** `hide`: a failed picture leaves the surface's background showing. */
  whenFailed?: 'placeholder' | 'hide';
}

export function Cover({ src, className, loading, fetchPriority, decoding, whenFailed = 'placeholder' }: CoverProps) {
  // The address that failed; another address is tried again.
  const [failed, setFailed] = useState<string | null>(null);
  const hydrating = useHydrating();
  const wanted = src || FALLBACK_THUMB;
  const broken = hydrating || wanted === failed;
  if (broken && whenFailed === 'hide') return null;
  const shown = broken ? FALLBACK_THUMB : wanted;
  return (
    <img
      className={className}
      src={shown}
      alt=""
      loading={loading}
      fetchPriority={fetchPriority}
      decoding={decoding}
      onError={(event) => {
        if (shown === FALLBACK_THUMB) return;
        if (whenFailed === 'hide') event.currentTarget.style.visibility = 'hidden';
        else event.currentTarget.src = FALLBACK_THUMB;
        setFailed(shown);
      }}
    />
  );
}
