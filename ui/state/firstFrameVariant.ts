// The stored values that change the window's starting frame, and which of the
// frames rendered at build time fits them. The build writes the source of
// `firstFrameVariant` into index.html as it stands, so it uses nothing from
// outside its own body.
import { NOW_PLAYING_OPEN, STUDIO_SIDEBAR } from './storageKeys';

export interface FrameValue {
  key: string;
  defaultValue: boolean;
}

/** The layout flags of the last run: the queue panel and the pinned sidebar. */
export const FIRST_FRAME_VALUES: readonly FrameValue[] = [NOW_PLAYING_OPEN, STUDIO_SIDEBAR];

/**
 * One "1" or "0" per value, in order: each value read as the page reads a
 * persistent value (absent, empty or unparsable text, or a store that throws,
 * gives the default; stored JSON is taken as it is) and then taken as a flag.
 */
export function firstFrameVariant(storage: Pick<Storage, 'getItem'> | undefined, values: readonly FrameValue[]): string {
  let variant = '';
  for (const { key, defaultValue } of values) {
    let value: unknown = defaultValue;
    try {
      const text = storage ? storage.getItem(key) : null;
      if (text != null && text !== '') value = JSON.parse(text);
    } catch {
      value = defaultValue;
    }
    variant += value ? '1' : '0';
  }
  return variant;
}

/** Every variant, each with the stored values that produce it. */
export function allFirstFrameVariants(values: readonly FrameValue[]): { variant: string; stored: Record<string, string> }[] {
  const variants: { variant: string; stored: Record<string, string> }[] = [];
  for (let bits = 0; bits < 2 ** values.length; bits++) {
    const flags = values.map((_, index) => (bits >> (values.length - 1 - index)) & 1);
    variants.push({
      variant: flags.join(''),
      stored: Object.fromEntries(values.map(({ key }, index) => [key, JSON.stringify(flags[index] === 1)])),
    });
  }
  return variants;
}
