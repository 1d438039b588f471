// The exchange's paths that the panel cannot reach by clicking (a save with
// no tag, a failure without text, a body that is no JSON). The whole exchange
// against a real HTTPS server is tested in tests/e2e/browser/sync.e2e.ts.
import { describe, expect, it } from 'vitest';
import { librarySnapshot } from './librarySnapshot';
import { runSync, syncRequestUrl, SyncTexts, type SyncEnv } from './syncRun';

const snapshot = librarySnapshot({ favs: [], recent: [], playlists: [], region: 'DE' });
const request = { address: 'https://sync.example.org/a/b', key: 'k', serverTag: '"t1"', save: false, snapshot };

function env(answer: () => Promise<Response>): SyncEnv & { sent: number; applied: number } {
  const result = {
    sent: 0,
    applied: 0,
    fetch: (() => {
      result.sent += 1;
      return answer();
    }) as typeof fetch,
    confirm: () => true,
    apply: () => {
      result.applied += 1;
    },
  };
  return result;
}

describe('runSync', () => {
  it('resolves "/api/sync" on the typed origin', () => {
    expect(syncRequestUrl('https://sync.example.org:8443/x/y?z#w')?.href).toBe('https://sync.example.org:8443/api/sync');
    expect(syncRequestUrl('kein url')).toBeNull();
  });

  it('refuses a save without a tag before sending', async () => {
    const e = env(async () => new Response('null'));
    expect(await runSync({ ...request, save: true, serverTag: '' }, e)).toEqual({ status: SyncTexts.fetchFirst, serverTag: '' });
    expect(e.sent).toBe(0);
  });

  it.each([
    ['a failure without text', () => Promise.reject(''), SyncTexts.failed],
    ['a success body that is no JSON', async () => new Response('<html>'), SyncTexts.invalidFormat],
    ['no answer at all (WebKit)', () => Promise.reject(new TypeError('Load failed')), SyncTexts.unreachable],
    ['no answer at all (Chromium)', () => Promise.reject(new TypeError('Failed to fetch')), SyncTexts.unreachable],
    ['a fault of our own', () => Promise.reject(new TypeError('x is not a function')), 'x is not a function'],
    ['a valid snapshot answered with 500', async () => new Response(JSON.stringify(snapshot), { status: 500 }), 'Sync fehlgeschlagen (HTTP 500).'],
  ])('keeps the tag and the library on %s', async (_name, answer, status) => {
    const e = env(answer);
    const outcome = await runSync(request, e);
    expect(outcome.serverTag).toBe('"t1"');
    expect(outcome.status).toBe(status);
    expect(e.applied).toBe(0);
  });
});
