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
    await reloadOffline(store, { setStatus: (text) => seen.push(text), setOffline: (tracks) => shown.push(tracks.map((t) => t.id)) }, showFirstPart);
    expect(shown).toEqual(lists);
    expect(seen).toEqual(statuses);
  });
});

