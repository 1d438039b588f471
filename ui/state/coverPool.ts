// One string for each distinct cover address of the offline list. Every
// record read from IndexedDB brings its own copy of its cover's data: address
// (tens of kilobytes of text), though the tracks of one album carry the same
// picture; the list then held one copy per track, for as long as it lived.
// Equal addresses are told apart cheaply: by their length and a few sampled
// characters first, and only an address that matches both is compared whole.

/** Characters sampled from each address, spread evenly over it. */
const SAMPLES = 24;

function sampleKey(cover: string): string {
  const length = cover.length;
  if (length <= SAMPLES * 2) return cover;
  let key = `${length}:`;
  // The picture's own bytes come after the header that covers of one encoder share, so the samples run to the end.
  for (let i = 1; i <= SAMPLES; i++) key += cover[Math.floor((length * i) / (SAMPLES + 1))];
  return key + cover[length - 1];
}

export class CoverPool {
  private readonly byKey = new Map<string, string[]>();

  constructor(seed: Iterable<string> = []) {
    for (const cover of seed) this.share(cover);
  }

  /** How many distinct addresses the pool holds. */
  get size(): number {
    let size = 0;
    for (const known of this.byKey.values()) size += known.length;
    return size;
  }

  /** The first equal address this pool has seen, else `cover` itself, which it then remembers. */
  share(cover: string): string {
    const key = sampleKey(cover);
    const known = this.byKey.get(key);
    if (!known) {
      this.byKey.set(key, [cover]);
      return cover;
    }
    for (const candidate of known) if (candidate === cover) return candidate;
    known.push(cover);
    return cover;
  }
}
