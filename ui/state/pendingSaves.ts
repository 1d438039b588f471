// What the page still has to write when the program ends. Parts that keep a
// write back for a moment (the player's session, gathered for a few hundred
// milliseconds) register a flush; writes under way (IndexedDB transactions,
// an import) are tracked until they settle. The program asks for `saveAll`
// before it ends and waits for it (a few seconds at most).

/** Writes what it holds back; may return the promise of a write it starts. */
export type Flush = () => unknown;

export class PendingSaves {
  private readonly flushes = new Set<Flush>();
  private readonly underWay = new Set<Promise<void>>();

  /** Registers a flush for saveAll; the returned function takes it back. */
  onSave(flush: Flush): () => void {
    this.flushes.add(flush);
    return () => this.flushes.delete(flush);
  }

  /** Keeps `write` in view until it settles; hands it back unchanged. */
  track<T>(write: Promise<T>): Promise<T> {
    const settled = write.then(
      () => {},
      () => {},
    );
    this.underWay.add(settled);
    void settled.then(() => this.underWay.delete(settled));
    return write;
  }

  /** Runs every flush and waits for them and every tracked write; never rejects. */
  async saveAll(): Promise<void> {
    const flushed = [...this.flushes].map((flush) => {
      try {
        return Promise.resolve(flush()).then(
          () => {},
          () => {},
        );
      } catch {
        // One part that cannot write keeps no other from writing.
        return Promise.resolve();
      }
    });
    await Promise.all([...flushed, ...this.underWay]);
  }
}

/** The page's one list. */
export const pageSaves = new PendingSaves();
