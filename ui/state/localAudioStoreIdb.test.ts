// The store's own rules over fake-indexeddb under node (which keeps Blobs,
// unlike jsdom): key order, replacement, the failures that stop a batch and
// the ones that only cost a file its tags or cover. Real files, TagLib and
// the real IndexedDB are the browser tests' part.
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { createLocalAudioStore, type LocalAudioStoreDeps } from './localAudioStoreIdb';

const file = (name: string, text: string, type = '') => new File([text], name, { type });

/** A digest that is the bytes themselves, so ids are predictable: "local:" + hex of the text. */
const identityDigest = async (bytes: ArrayBuffer) => bytes;
const hex = (text: string) => [...new TextEncoder().encode(text)].map((b) => b.toString(16).padStart(2, '0')).join('');

function store(overrides: Partial<LocalAudioStoreDeps> = {}) {
  return createLocalAudioStore({
    indexedDB: new IDBFactory(),
    readTags: async () => ({}),
    makeCover: async () => 'data:image/jpeg;base64,AA==',
    digest: identityDigest,
    ...overrides,
  });
}

describe('the IndexedDB store', () => {
  it('stores supported files in order, replaces equal bytes, and lists in key order', async () => {
    const local = store();
    const stored = await local.importAudioFiles([
      file('Zeta - Eins.mp3', 'b1'),
      file('notes.txt', 'zz'),
      file('leer.mp3', ''),
      file('Alpha.wav', 'a1'),
      file('Spät.wav', 'b1'),
    ]);
    expect(stored.map((t) => [t.id, t.title, t.artist])).toEqual([
      [`local:${hex('b1')}`, 'Eins', 'Zeta'],
      [`local:${hex('a1')}`, 'Alpha', 'Lokale Datei'],
      [`local:${hex('b1')}`, 'Spät', 'Lokale Datei'],
    ]);
    expect((await local.listLocalTracks()).map((t) => t.title)).toEqual(['Alpha', 'Spät']);
    expect(await (await local.getLocalFile(`local:${hex('a1')}`))?.text()).toBe('a1');
    expect(await local.getLocalFile('local:none')).toBeUndefined();
  });

  it('keeps the name values when tags cannot be read, and the fallback cover when the picture fails', async () => {
    let call = 0;
    const local = store({
      readTags: async () => {
        call += 1;
        if (call === 1) throw new Error('no tags');
        return { title: 'Getaggt', picture: { bytes: new Uint8Array([1]), mediaType: 'image/png' } };
      },
      makeCover: async () => Promise.reject(new Error('undecodable')),
    });
    const [untagged, tagged] = await local.importAudioFiles([file('Band - Lied.mp3', 'x1'), file('b.mp3', 'x2')]);
    expect(untagged).toMatchObject({ title: 'Lied', artist: 'Band', thumb: '/favicon.svg' });
    expect(tagged).toMatchObject({ title: 'Getaggt', artist: 'Lokale Datei', thumb: '/favicon.svg' });
  });

  it('stops the batch at a file that cannot be hashed, keeping the files stored before it', async () => {
    const local = store({
      digest: async (bytes) => {
        if (new TextDecoder().decode(bytes) === 'bad') throw new Error('unreadable');
        return bytes;
      },
    });
    await expect(local.importAudioFiles([file('a.mp3', 'ok'), file('b.mp3', 'bad'), file('c.mp3', 'never')])).rejects.toThrow('unreadable');
    expect((await local.listLocalTracks()).map((t) => t.title)).toEqual(['a']);
  });

  it('fails listing and importing when the database cannot be opened', async () => {
    const broken = { open: () => { throw new Error('no IndexedDB'); } } as unknown as IDBFactory;
    const local = store({ indexedDB: broken });
    await expect(local.listLocalTracks()).rejects.toThrow();
    await expect(local.importAudioFiles([file('a.mp3', 'ok')])).rejects.toThrow();
  });
});
