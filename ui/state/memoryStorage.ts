// A Web Storage area held in memory, with an optional capacity counted in
// UTF-16 code units of keys and values as browsers count it. Used where no
// webview storage exists (tests, tools) and to reproduce a full store.

export class MemoryStorage implements Storage {
  private readonly entries = new Map<string, string>();

  /** `capacityChars`: a write that would make keys plus values longer than this is refused as a full store refuses it. */
  constructor(public capacityChars = Number.POSITIVE_INFINITY) {}

  get length(): number {
    return this.entries.size;
  }

  key(index: number): string | null {
    return [...this.entries.keys()][index] ?? null;
  }

  getItem(key: string): string | null {
    return this.entries.get(String(key)) ?? null;
  }

  setItem(key: string, value: string): void {
    const k = String(key);
    const v = String(value);
    const previous = this.entries.get(k);
    const used = this.usedChars() - (previous === undefined ? 0 : k.length + previous.length);
    if (used + k.length + v.length > this.capacityChars) {
      throw new DOMException(`Setting the value of '${k}' exceeded the quota.`, 'QuotaExceededError');
    }
    this.entries.set(k, v);
  }

  removeItem(key: string): void {
    this.entries.delete(String(key));
  }

  clear(): void {
    this.entries.clear();
  }

  usedChars(): number {
    let total = 0;
    for (const [k, v] of this.entries) total += k.length + v.length;
    return total;
  }

  [name: string]: unknown;
}
