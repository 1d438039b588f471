import { describe, expect, it } from 'vitest';
import { MemoryStorage } from './memoryStorage';
import { readPersistentValue } from './persistentValue';
import { allFirstFrameVariants, FIRST_FRAME_VALUES, firstFrameVariant } from './firstFrameVariant';

const [queue, sidebar] = FIRST_FRAME_VALUES;

describe('firstFrameVariant', () => {
  // The frame chosen before the script runs must be the one the page then renders.
  it.each([null, '', 'true', 'false', '0', '1', 'null', '"aus"', '[]', '{', 'undefined'])(
    'reads the stored text %j as the page reads its persistent value',
    (text) => {
      const storage = new MemoryStorage();
      if (text !== null) storage.setItem(queue.key, text);
      const asPage = readPersistentValue<unknown>(storage, queue.key, queue.defaultValue) ? '1' : '0';
      expect(firstFrameVariant(storage, [queue])).toBe(asPage);
    },
  );

  it('gives one digit per value in order, and the defaults where storage throws or is absent', () => {
    const storage = new MemoryStorage();
    storage.setItem(sidebar.key, 'false');
    expect(firstFrameVariant(storage, FIRST_FRAME_VALUES)).toBe('10');
    const throwing = { getItem: () => { throw new Error('storage disabled'); } };
    expect(firstFrameVariant(throwing, FIRST_FRAME_VALUES)).toBe('11');
    expect(firstFrameVariant(undefined, FIRST_FRAME_VALUES)).toBe('11');
  });

  it('uses nothing outside its own body, since the build writes its source into the page', () => {
    const rebuilt = new Function(`return (${firstFrameVariant.toString()})`)() as typeof firstFrameVariant;
    expect(rebuilt({ getItem: (key) => (key === queue.key ? 'false' : null) }, FIRST_FRAME_VALUES)).toBe('01');
  });
});

describe('allFirstFrameVariants', () => {
  it('lists every combination once, each with stored texts that select it', () => {
    const variants = allFirstFrameVariants(FIRST_FRAME_VALUES);
    expect(variants.map(({ variant }) => variant).sort()).toEqual(['00', '01', '10', '11']);
    for (const { variant, stored } of variants) {
      expect(firstFrameVariant({ getItem: (key) => stored[key] ?? null }, FIRST_FRAME_VALUES)).toBe(variant);
    }
  });
});
