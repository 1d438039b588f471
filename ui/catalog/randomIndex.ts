// A source of uniform random choices. The session's visitor data and user
// agent are drawn through it, so tests can replace it with a fixed sequence.

/** Returns a whole number from 0 to size - 1, each equally likely. */
export type RandomIndex = (size: number) => number;

const UINT32_RANGE = 0x1_0000_0000;

/** Uniform choice from the platform's cryptographic generator, by rejection so no value is favoured. */
export const secureRandomIndex: RandomIndex = (size) => {
  if (!Number.isInteger(size) || size < 1 || size > UINT32_RANGE) {
    throw new RangeError(`Cannot choose among ${size} values`);
  }
  const limit = UINT32_RANGE - (UINT32_RANGE % size);
  const word = new Uint32Array(1);
  for (;;) {
    globalThis.crypto.getRandomValues(word);
    if (word[0] < limit) return word[0] % size;
  }
};
