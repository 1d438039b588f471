// @vitest-environment jsdom
import { act, cleanup, render, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PlayerProviderProps } from '../player/PlayerProvider';
import { LibraryProvider, useLibrary, type LibraryContextValue } from './LibraryProvider';
import type { LocalAudioStore } from './localAudioStore';
import { GIVE_BACK_DELAY_MS } from './memoryGiveBack';
import { MemoryStorage } from './memoryStorage';
import type { Track } from './track';

// The engine reports track starts through these props; the tests play the engine's part.
const player = vi.hoisted(() => ({ props: undefined as PlayerProviderProps | undefined }));
vi.mock('../player/PlayerProvider', () => ({
  PlayerProvider: (props: PlayerProviderProps) => {
    player.props = props;
    return <>{props.children}</>;
  },
}));

afterEach(cleanup);

const track = (id: string, extra: Partial<Track> = {}): Track => ({
  id,
  title: id,
  artist: 'A',
  thumb: `https://i.ytimg.com/vi/${id}/hqdefault.jpg`,
  ...extra,
});
const many = (count: number) => Array.from({ length: count }, (_, i) => track(`t${i}`));

function mount(
  storage: Storage,
  extra: { localAudioStore?: LocalAudioStore; notifyImport?: (n: number) => void; giveBackMemory?: () => void } = {},
) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <LibraryProvider storage={storage} {...extra}>
      {children}
    </LibraryProvider>
  );
  return renderHook(() => useLibrary(), { wrapper });
}

const stored = (storage: Storage, key: string) => JSON.parse(storage.getItem(key) ?? 'undefined');

describe('LibraryProvider persistence', () => {
  it('writes the four library keys with their defaults on the first start, and nothing else', () => {
    const storage = new MemoryStorage();
    mount(storage);
    expect(Object.fromEntries(['favs', 'recent', 'playlists', 'region'].map((k) => [k, storage.getItem(k)]))).toEqual({
      favs: '[]',
      recent: '[]',
      playlists: '[]',
      region: '"DE"',
    });
    expect(storage.getItem('keloSyncEndpoint')).toBeNull();
    expect(storage.length).toBe(4);
  });

  it('replaces a stored text that is not JSON by the default and keeps readable keys', () => {
    const storage = new MemoryStorage();
    storage.setItem('favs', 'not json');
    storage.setItem('region', '"AT"');
    const { result } = mount(storage);
    expect(result.current.lib.favs).toEqual([]);
    expect(result.current.lib.region).toBe('AT');
    expect(storage.getItem('favs')).toBe('[]');
  });

  it.each([
    ['favs', '{"id":"a"}', 'favs', []],
    ['recent', '[{"id":"a","title":"A","artist":"X","thumb":"/favicon.svg"},null,{"title":"no id"},"text"]', 'recent',
      [{ id: 'a', title: 'A', artist: 'X', thumb: '/favicon.svg' }]],
    ['playlists', '[{"id":"p1","name":"Mix","tracks":[{"id":"b"},{"id":"c","title":"C","artist":""}]},{"id":"p2"}]', 'playlists',
      [{ id: 'p1', name: 'Mix', tracks: [{ id: 'c', title: 'C', artist: '' }] }]],
    ['region', '42', 'region', 'DE'],
  ] as const)('keeps the page working when "%s" holds JSON of another shape', (key, text, member, expected) => {
    const storage = new MemoryStorage();
    storage.setItem(key, text);
    const { result } = mount(storage);
    expect(result.current.lib[member]).toEqual(expected);
    expect(() => result.current.lib.isFav(track('a'))).not.toThrow();
    expect(stored(storage, key)).toEqual(expected);
  });

  it('writes every change at once', () => {
    const storage = new MemoryStorage();
    const { result } = mount(storage);
    act(() => result.current.lib.toggleFav(track('a')));
    act(() => result.current.lib.createPlaylist('Mix', track('b')));
    act(() => result.current.setRegion('FR'));
    expect(stored(storage, 'favs')).toEqual([track('a')]);
    expect(stored(storage, 'playlists')).toEqual([{ id: expect.stringMatching(/^[0-9a-z]{8}$/), name: 'Mix', tracks: [track('b')] }]);
    expect(stored(storage, 'region')).toBe('FR');
    const id = result.current.lib.playlists[0].id;
    act(() => result.current.lib.removeFrom(id, 'b'));
    expect(stored(storage, 'playlists')[0].tracks).toEqual([]);
  });

  it('stays usable when the store is full and stores the whole state with the next successful write', () => {
    const storage = new MemoryStorage(120);
    const { result } = mount(storage);
    for (const id of ['aaaaaaaaaaa', 'bbbbbbbbbbb', 'ccccccccccc']) act(() => result.current.lib.toggleFav(track(id)));

    expect(result.current.lib.favs.map((t) => t.id)).toEqual(['ccccccccccc', 'bbbbbbbbbbb', 'aaaaaaaaaaa']);
    expect(result.current.lib.isFav(track('aaaaaaaaaaa'))).toBe(true);
    expect(stored(storage, 'favs')).toEqual([]);

    storage.capacityChars = Number.POSITIVE_INFINITY;
    act(() => player.props!.onTrackStart(track('ddddddddddd')));
    expect(stored(storage, 'favs')).toEqual(result.current.lib.favs);
    expect(stored(storage, 'recent')).toEqual([track('ddddddddddd')]);
  });
});

describe('LibraryProvider history and sync', () => {
  it('puts started tracks at the head of the history, cut to 40', () => {
    const storage = new MemoryStorage();
    storage.setItem('recent', JSON.stringify(many(40)));
    const { result } = mount(storage);
    act(() => player.props!.onTrackStart(track('t5')));
    act(() => player.props!.onTrackStart(track('new')));
    expect(result.current.lib.recent.map((t) => t.id).slice(0, 3)).toEqual(['new', 't5', 't0']);
    expect(stored(storage, 'recent')).toHaveLength(40);
  });

  it('takes a snapshot as it is, keeping 60 history entries until the next start', () => {
    const storage = new MemoryStorage();
    const { result } = mount(storage);
    const local = track('local:ab', { source: 'local', thumb: 'data:image/jpeg;base64,AA' });
    const snapshot = {
      version: 1 as const,
      favs: [local],
      recent: many(60),
      playlists: [{ id: 'p', name: 'P', tracks: [] }],
      region: 'GB',
    };
    act(() => result.current.applySync(snapshot));
    expect(result.current.lib).toMatchObject({ favs: [local], playlists: snapshot.playlists, region: 'GB' });
    expect(stored(storage, 'recent')).toHaveLength(60);

    act(() => player.props!.onTrackStart(track('x')));
    expect(result.current.lib.recent).toHaveLength(40);
    expect(stored(storage, 'recent')).toHaveLength(40);
  });
});

describe('LibraryProvider add-to-playlist target and offline store', () => {
  it('opens and closes the add-to-playlist target', () => {
    const { result } = mount(new MemoryStorage());
    act(() => result.current.lib.askAdd(track('a')));
    expect(result.current.addTarget).toEqual(track('a'));
    act(() => result.current.lib.askAdd(null));
    expect(result.current.addTarget).toBeNull();
  });

  it('without a store keeps offline empty, imports nothing and finds no files', async () => {
    const notify = vi.fn();
    const { result } = mount(new MemoryStorage(), { notifyImport: notify });
    await act(() => result.current.importFiles([new File(['x'], 'a.mp3')]));
    expect(result.current.lib.offline).toEqual([]);
    expect(result.current.importStatus).toBe('');
    expect(notify).not.toHaveBeenCalled();
    expect(await player.props!.getLocalFile!('local:x')).toBeUndefined();
  });

  it('lists the store at start and reports a store that cannot be listed', async () => {
    const listed = [track('local:1', { source: 'local' })];
    const working: LocalAudioStore = {
      listLocalTracks: async () => listed,
      readLocalTracks: async () => listed,
      getLocalFile: async (id) => (id === 'local:1' ? new Blob(['abc']) : undefined),
      importAudioFiles: async () => listed,
    };
    const notify = vi.fn();
    const ok = mount(new MemoryStorage(), { localAudioStore: working, notifyImport: notify });
    await waitFor(() => expect(ok.result.current.lib.offline).toEqual(listed));
    expect(await player.props!.getLocalFile!('local:1')).toBeInstanceOf(Blob);
    await act(() => ok.result.current.importFiles([new File(['x'], 'a.mp3')]));
    expect(ok.result.current.importStatus).toBe('1 Datei(en) importiert.');
    expect(notify).toHaveBeenCalledWith(1);
    ok.unmount();

    const broken: LocalAudioStore = { ...working, listLocalTracks: () => Promise.reject(new Error('blocked')) };
    const bad = mount(new MemoryStorage(), { localAudioStore: broken });
    await waitFor(() => expect(bad.result.current.importStatus).toBe('Der lokale Musikspeicher ist nicht verfügbar.'));
    expect(bad.result.current.lib.offline).toEqual([]);
  });

  it('asks for the engine\'s memory back once imports are over for a while, a failed one too, and not after unmounting', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      let fail = true;
      const store: LocalAudioStore = {
        listLocalTracks: async () => [],
        readLocalTracks: async () => [],
        getLocalFile: async () => undefined,
        importAudioFiles: async () => (fail ? Promise.reject(new Error('disk full')) : [track('local:1', { source: 'local' })]),
      };
      const giveBack = vi.fn();
      const { result, unmount } = mount(new MemoryStorage(), { localAudioStore: store, giveBackMemory: giveBack });
      await act(() => result.current.importFiles([new File(['x'], 'a.mp3')]));
      expect(result.current.importStatus).toBe('Import unterbrochen. Prüfe den verfügbaren Speicherplatz.');
      vi.advanceTimersByTime(GIVE_BACK_DELAY_MS - 1);
      expect(giveBack).not.toHaveBeenCalled();
      vi.advanceTimersByTime(1);
      expect(giveBack).toHaveBeenCalledTimes(1);

      fail = false;
      await act(() => result.current.importFiles([new File(['x'], 'a.mp3')]));
      unmount();
      vi.advanceTimersByTime(GIVE_BACK_DELAY_MS);
      expect(giveBack).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });
});

it('useLibrary names the missing provider', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  expect(() => render(<Probe />)).toThrow('useLibrary must be used inside a LibraryProvider');
});

function Probe() {
  const value: LibraryContextValue = useLibrary();
  return <span>{value.lib.favs.length}</span>;
}
