import { describe, expect, it } from 'vitest';
import { MemoryStorage } from './memoryStorage';
import { PersistentWriter, persistentWriterFor, readPersistentValue } from './persistentValue';

const throwingStore = {
  getItem() {
    throw new DOMException('denied', 'SecurityError');
  },
} as unknown as Storage;

function storeWith(key: string, text: string): Storage {
  const storage = new MemoryStorage();
  storage.setItem(key, text);
  return storage;
}

describe('readPersistentValue', () => {
  it.each([
    ['absent', new MemoryStorage()],
    ['empty', storeWith('favs', '')],
    ['not JSON', storeWith('favs', '[{"id":')],
    ['a store that throws', throwingStore],
    ['no store at all', undefined],
  ])('yields the default when the text is %s', (_name, storage) => {
    const fallback = ['default'];
    expect(readPersistentValue(storage, 'favs', fallback)).toBe(fallback);
  });

  it.each([
    ['an object where a list is expected', '{"a":1}', { a: 1 }],
    ['null', 'null', null],
    ['a number', '7', 7],
  ])('takes JSON of an unexpected shape unchanged: %s', (_name, text, expected) => {
    expect(readPersistentValue(storeWith('favs', text), 'favs', [])).toEqual(expected);
  });
});

describe('PersistentWriter', () => {
  it('keeps a refused write pending and stores the then-current value with the next write of any key', () => {
    const storage = new MemoryStorage(60);
    const writer = new PersistentWriter(storage);
    expect(writer.write('region', 'DE')).toBe(true);

    const bigFavs = [{ id: 'x'.repeat(40) }];
    expect(writer.write('favs', bigFavs)).toBe(false);
    expect(storage.getItem('favs')).toBeNull();
    expect(writer.pendingKeys()).toEqual(['favs']);

    const newerFavs = [{ id: 'y'.repeat(40) }, { id: 'z' }];
    expect(writer.write('favs', newerFavs)).toBe(false);

    storage.capacityChars = 1000;
    expect(writer.write('region', 'AT')).toBe(true);
    expect(JSON.parse(storage.getItem('favs')!)).toEqual(newerFavs);
    expect(storage.getItem('region')).toBe('"AT"');
    expect(writer.pendingKeys()).toEqual([]);
  });

  it('stores values of other keys while one stays too large', () => {
    const storage = new MemoryStorage(40);
    const writer = new PersistentWriter(storage);
    writer.write('recent', ['a'.repeat(50)]);
    writer.write('region', 'FR');
    expect(storage.getItem('region')).toBe('"FR"');
    expect(writer.pendingKeys()).toEqual(['recent']);
  });
});

describe('persistentWriterFor', () => {
  it('drops cached catalogue answers to make room for the library, and nothing else', () => {
    const storage = new MemoryStorage(200);
    storage.setItem('ytKey', 'AIza');
    storage.setItem('cache:s2:foo', JSON.stringify({ t: 1, v: ['x'.repeat(120)] }));
    const favs = [{ id: 'y'.repeat(60) }];
    expect(persistentWriterFor(storage).write('favs', favs)).toBe(true);
    expect(JSON.parse(storage.getItem('favs')!)).toEqual(favs);
    expect(storage.getItem('cache:s2:foo')).toBeNull();
    expect(storage.getItem('ytKey')).toBe('AIza');
  });

  it('keeps the write pending when even an empty cache leaves too little room', () => {
    const storage = new MemoryStorage(50);
    const writer = persistentWriterFor(storage);
    expect(writer.write('favs', ['z'.repeat(60)])).toBe(false);
    expect(writer.pendingKeys()).toEqual(['favs']);
    expect(persistentWriterFor(storage)).toBe(writer);
  });
});
