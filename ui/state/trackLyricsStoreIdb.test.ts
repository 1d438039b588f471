// The lyrics and gain kept beside imported files, over fake-indexeddb under
// node; the upgrade of a version-1 database keeps its files.
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { AUDIO_STORE, createLocalAudioStore, LOCAL_DB_NAME, type StoredAudio } from './localAudioStoreIdb';
import { createTrackLyricsStore, type SavedLyricsRecord } from './trackLyricsStoreIdb';

const track = (id: string) => ({ id, title: id, artist: 'Lokale Datei', thumb: '/favicon.svg', source: 'local' as const });

/** A database as version 1 of the program left it: only the store "audio", with these records. */
function versionOneDatabase(factory: IDBFactory, records: StoredAudio[]): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = factory.open(LOCAL_DB_NAME, 1);
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore(AUDIO_STORE, { keyPath: 'track.id' });
      for (const record of records) store.put(record);
    };
    request.onsuccess = () => {
      request.result.close();
      resolve();
    };
    request.onerror = () => reject(request.error);
  });
}

const found: SavedLyricsRecord = { trackName: 'Lied', artistName: 'Band', duration: 200, syncedLyrics: '[00:01.00]Eins', plainLyrics: 'Eins' };

describe('the lyrics kept per track', () => {
  it('upgrades a version-1 database without losing its files, lyrics or gain', async () => {
    const factory = new IDBFactory();
    await versionOneDatabase(factory, [
      { track: track('local:a'), file: new Blob(['a']), lyrics: '[00:02.00]Eigen', replayGain: { trackGainDb: -6.5, trackPeak: 0.9 } },
      { track: track('local:b'), file: new Blob(['b']) },
    ]);
    const lyrics = createTrackLyricsStore(factory);
    expect(await lyrics.load('local:a')).toEqual({ fileLyrics: '[00:02.00]Eigen', saved: undefined });
    expect(await lyrics.replayGain('local:a')).toEqual({ trackGainDb: -6.5, trackPeak: 0.9 });
    expect(await lyrics.replayGain('local:b')).toBeUndefined();
    const audio = createLocalAudioStore({ indexedDB: factory, readTags: async () => ({}), makeCover: async () => '', digest: async (b) => b });
    expect((await audio.listLocalTracks()).map((t) => t.id)).toEqual(['local:a', 'local:b']);
    expect(await (await audio.getLocalFile('local:b'))?.text()).toBe('b');
  });

  it('keeps found lyrics and the nudge apart from each other, for any track', async () => {
    const lyrics = createTrackLyricsStore(new IDBFactory());
    await lyrics.saveOffset('dQw4w9WgXcQ', 1.5);
    await lyrics.saveFound('dQw4w9WgXcQ', found);
    await lyrics.saveOffset('dQw4w9WgXcQ', -0.5);
    expect(await lyrics.load('dQw4w9WgXcQ')).toEqual({ fileLyrics: undefined, saved: { trackId: 'dQw4w9WgXcQ', found, offsetSeconds: -0.5 } });
    expect(await lyrics.load('other')).toEqual({ fileLyrics: undefined, saved: undefined });
  });

  it('adds or replaces a file its own lyrics, keeping the rest of its record, and refuses a file that is not stored', async () => {
    const factory = new IDBFactory();
    await versionOneDatabase(factory, [{ track: track('local:a'), file: new Blob(['a']), replayGain: { trackGainDb: 2 } }]);
    const lyrics = createTrackLyricsStore(factory);
    await lyrics.saveFileLyrics('local:a', 'Erste');
    await lyrics.saveFileLyrics('local:a', 'Zweite');
    expect((await lyrics.load('local:a')).fileLyrics).toBe('Zweite');
    expect(await lyrics.replayGain('local:a')).toEqual({ trackGainDb: 2 });
    await expect(lyrics.saveFileLyrics('local:gone', 'x')).rejects.toThrow();
    expect((await lyrics.load('local:gone')).fileLyrics).toBeUndefined();
  });
});
