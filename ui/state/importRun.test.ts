import { describe, expect, it } from 'vitest';
import { runImport, reloadOffline } from './importRun';
import type { LocalAudioStore } from './localAudioStore';
import type { Track } from './track';

const stored = (id: string): Track => ({ id, title: id, artist: 'Lokale Datei', thumb: '/favicon.svg', source: 'local' });

function fakeStore(opts: { imported?: Track[] | Error; listed?: Track[] | Error }): LocalAudioStore {
  return {
    listLocalTracks: async () => {
      if (opts.listed instanceof Error) throw opts.listed;
      return opts.listed ?? [];
    },
    readLocalTracks: async () => {
      throw new Error('no whole list to add to: not asked');
    },
    getLocalFile: async () => undefined,
    importAudioFiles: async () => {
      if (opts.imported instanceof Error) throw opts.imported;
      return opts.imported ?? [];
    },
  };
}

async function run(store: LocalAudioStore) {
  const statuses: string[] = [];
  const notified: number[] = [];
  let offline: Track[] | undefined;
  await runImport(store, [], {
    setStatus: (text) => statuses.push(text),
    setOffline: (tracks) => (offline = tracks),
    wholeOffline: { current: undefined },
    notifyImport: (count) => notified.push(count),
  });
  return { statuses, notified, offline };
}

describe('runImport', () => {
  const listed = [stored('local:1'), stored('local:2')];
  it.each([
    ['two files stored', { imported: [stored('local:1'), stored('local:1')], listed }, ['Import läuft …', '2 Datei(en) importiert.'], [2], listed],
    ['nothing supported', { imported: [], listed }, ['Import läuft …', 'Keine unterstützten Audiodateien gefunden.'], [], listed],
    ['storing failed', { imported: new Error('QuotaExceededError'), listed }, ['Import läuft …', 'Import unterbrochen. Prüfe den verfügbaren Speicherplatz.'], [], listed],
    [
      'the reload failed after storing',
      { imported: [stored('local:1')], listed: new Error('blocked') },
      ['Import läuft …', '1 Datei(en) importiert.', 'Der lokale Musikspeicher ist nicht verfügbar.'],
      [1],
      undefined,
    ],
  ])('%s', async (_name, opts, statuses, notified, offline) => {
    const result = await run(fakeStore(opts));
    expect(result).toEqual({ statuses, notified, offline });
  });
});

describe('reloadOffline', () => {
  it('leaves the list alone and reports the store unavailable when listing fails', async () => {
    const statuses: string[] = [];
    let offlineSet = false;
    await reloadOffline(fakeStore({ listed: new Error('no IndexedDB') }), {
      setStatus: (text) => statuses.push(text),
      setOffline: () => (offlineSet = true),
      wholeOffline: { current: undefined },
    });
    expect(statuses).toEqual(['Der lokale Musikspeicher ist nicht verfügbar.']);
    expect(offlineSet).toBe(false);
  });

  it.each([
    ['at start, a long list shows its top first', true, undefined, [['local:1'], ['local:1', 'local:2']], []],
    ['at start, a read that breaks off takes the top back', true, new Error('aborted'), [['local:1'], []], ['Der lokale Musikspeicher ist nicht verfügbar.']],
    ['after an import, only the whole list replaces the one shown', false, undefined, [['local:1', 'local:2']], []],
  ])('%s', async (_name, showFirstPart, failure, lists, statuses) => {
    const store: LocalAudioStore = {
      ...fakeStore({}),
      async listLocalTracks(onFirstPart) {
        onFirstPart?.([stored('local:1')]);
        if (failure) throw failure;
        return [stored('local:1'), stored('local:2')];
      },
    };
    const shown: string[][] = [];
    const seen: string[] = [];
    const wholeOffline: { current: readonly Track[] | undefined } = { current: [] };
    await reloadOffline(store, { setStatus: (text) => seen.push(text), setOffline: (tracks) => shown.push(tracks.map((t) => t.id)), wholeOffline }, showFirstPart);
    expect(shown).toEqual(lists);
    expect(seen).toEqual(statuses);
    // Only a read that ended with every record makes the list one an import may add to.
    expect(wholeOffline.current?.map((t) => t.id)).toEqual(failure ? undefined : lists[lists.length - 1]);
  });
});


/** A store kept in a map, which counts its whole reads; `importing` stores a batch as the test says. */
function mapStore(records: Track[], importing: (records: Map<string, Track>) => Track[]) {
  const map = new Map(records.map((t) => [t.id, t]));
  const byId = (a: Track, b: Track) => (a.id < b.id ? -1 : 1);
  const counts = { wholeReads: 0 };
  const store: LocalAudioStore = {
    listLocalTracks: async () => {
      counts.wholeReads++;
      return [...map.values()].sort(byId);
    },
    readLocalTracks: async (ids) => [...map.values()].filter((t) => ids.includes(t.id)).sort(byId),
    getLocalFile: async () => undefined,
    importAudioFiles: async () => importing(map),
  };
  return { store, map, counts, listing: () => [...map.values()].sort(byId) };
}

describe('runImport after a whole list was read', () => {
  const put = (map: Map<string, Track>, tracks: Track[]) => {
    for (const t of tracks) map.set(t.id, t);
    return tracks;
  };
  it.each([
    ['adds new tracks in the store order', (map: Map<string, Track>) => put(map, [stored('local:3'), stored('local:1'), stored('local:5')]), '3 Datei(en) importiert.', 0],
    ['a track imported again replaces its row', (map: Map<string, Track>) => put(map, [{ ...stored('local:2'), title: 'Neu' }]), '1 Datei(en) importiert.', 0],
    [
      'a record gone before the read-back leaves the list',
      (map: Map<string, Track>) => {
        const batch = put(map, [stored('local:1'), stored('local:4')]);
        map.delete('local:4');
        return batch;
      },
      '2 Datei(en) importiert.',
      0,
    ],
    ['nothing supported changes nothing', () => [], 'Keine unterstützten Audiodateien gefunden.', 0],
    [
      'a batch broken off is read whole again',
      (map: Map<string, Track>) => {
        put(map, [stored('local:3')]);
        throw new Error('QuotaExceededError');
      },
      'Import unterbrochen. Prüfe den verfügbaren Speicherplatz.',
      1,
    ],
  ])('%s: the list is what a read of every record gives', async (_name, importing, status, extraWholeReads) => {
    const { store, counts, listing } = mapStore([stored('local:2'), stored('local:4')], importing);
    const wholeOffline: { current: readonly Track[] | undefined } = { current: undefined };
    let offline: Track[] = [];
    const statuses: string[] = [];
    const effects = { setStatus: (text: string) => statuses.push(text), setOffline: (tracks: Track[]) => (offline = tracks), wholeOffline, notifyImport: () => {} };
    await reloadOffline(store, effects);
    await runImport(store, [], effects);
    expect(statuses).toEqual(['Import läuft …', status]);
    expect(offline).toEqual(listing());
    expect(wholeOffline.current).toEqual(listing());
    expect(counts.wholeReads).toBe(1 + extraWholeReads);
  });

  it('reads every record when the read-back fails', async () => {
    const { store, counts, listing } = mapStore([stored('local:2')], (map) => put(map, [stored('local:1')]));
    store.readLocalTracks = () => Promise.reject(new Error('aborted'));
    const wholeOffline: { current: readonly Track[] | undefined } = { current: undefined };
    let offline: Track[] = [];
    const effects = { setStatus: () => {}, setOffline: (tracks: Track[]) => (offline = tracks), wholeOffline, notifyImport: () => {} };
    await reloadOffline(store, effects);
    await runImport(store, [], effects);
    expect(offline).toEqual(listing());
    expect(counts.wholeReads).toBe(2);
  });
});
