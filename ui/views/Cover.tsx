// Every cover, thumbnail and artist picture of the UI. A picture that cannot
// load (no connection, a removed thumbnail, a broken file) shows the
// program's own placeholder, or nothing where the surface has a background of
// its own, never the webview's sign for a broken image.
import { useState } from 'react';
import { FALLBACK_THUMB } from '../state/track';

export interface CoverProps {
  src: string | undefined;
  className?: string;
  loading?: 'lazy' | 'eager';
  fetchPriority?: 'high' | 'low' | 'auto';
  /** `hide`: a failed picture leaves the surface's background showing. */
  whenFailed?: 'placeholder' | 'hide';
}

export function Cover({ src, className, loading, fetchPriority, whenFailed = 'placeholder' }: CoverProps) {
  // The address that failed; another address is tried again.
  const [failed, setFailed] = useState<string | null>(null);
  const wanted = src || FALLBACK_THUMB;
  const broken = wanted === failed;
  if (broken && whenFailed === 'hide') return null;
  const shown = broken ? FALLBACK_THUMB : wanted;
  return (
    <img
      className={className}
      src={shown}
      alt=""
      loading={loading}
      fetchPriority={fetchPriority}
      onError={() => {
        if (shown !== FALLBACK_THUMB) setFailed(shown);
      }}
    />
  );
}
