// The library page's artist and album cards of the imported tracks. Values
// are compared exactly as stored: no trimming, no case folding.
import type { Track } from '../../state/track';

export interface CollectionCard {
  label: string;
  cover: string;
}

export function collectionCards(offline: readonly Track[], field: 'artist' | 'album'): CollectionCard[] {
  const cards = new Map<string, CollectionCard>();
  for (const track of offline) {
    const value = track[field];
    if (!value || cards.has(value)) continue;
    cards.set(value, { label: value, cover: track.thumb });
  }
  return [...cards.values()];
}

/** "1 Song", "0 Songs", "12 Songs". */
export function songCountText(count: number): string {
  return count === 1 ? '1 Song' : `${count} Songs`;
}
