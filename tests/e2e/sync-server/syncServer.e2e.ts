// The built kelo-sync-server over real HTTPS on loopback: the conversation
// devices hold with it, what it refuses, racing saves, and a crash mid-save.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { expectNothingAcknowledgedLost, saveUntilKilled } from '../support/saveStream';
import { startSyncServer, type SyncServer } from '../support/syncServer';

const MAX_BODY_BYTES = 64 * 1024;

function snapshot(region: string, extra: Record<string, unknown> = {}): string {
  return JSON.stringify({
    version: 1,
    favs: [{ id: 'dQw4w9WgXcQ', title: 'Lied', artist: 'Band', thumb: 'https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg' }],
    recent: [],
    playlists: [{ id: 'p1', name: 'Liste', tracks: [] }],
    region,
    ...extra,
  });
}

describe('kelo-sync-server', () => {
  let server: SyncServer;

  beforeAll(async () => {
    server = await startSyncServer({ maxBodyBytes: MAX_BODY_BYTES });
  });
  afterAll(async () => {
    await server?.stop();
  });

  it('answers null with a tag, stores a save, hands it to a second device and refuses the stale tag', async () => {
    const key = server.addKey();
    const first = await server.request({ key });
    expect(first.status).toBe(200);
    expect(JSON.parse(first.body)).toBeNull();
    expect(first.etag).toMatch(/^"[^"]+"$/);
    expect(first.headers['access-control-expose-headers']).toBe('ETag');

    const saved = await server.request({ method: 'PUT', key, ifMatch: first.etag, body: snapshot('DE') });
    expect(saved.status).toBe(200);
    expect(saved.body).toBe(snapshot('DE'));
    expect(saved.etag).not.toBe(first.etag);

    const secondDevice = await server.request({ key });
    expect(secondDevice.status).toBe(200);
    expect(secondDevice.body).toBe(snapshot('DE'));
    expect(secondDevice.etag).toBe(saved.etag);

    const stale = await server.request({ method: 'PUT', key, ifMatch: first.etag, body: snapshot('AT') });
    expect(stale.status).toBe(412);
    const missing = await server.request({ method: 'PUT', key, body: snapshot('AT') });
    expect(missing.status).toBe(412);
    expect((await server.request({ key })).body).toBe(snapshot('DE'));
  });

  it('keeps the key only as a hash', () => {
    const key = server.addKey();
    expect(key).toMatch(/^[A-Za-z0-9_-]{43}$/);
    for (const file of [server.databasePath, `${server.databasePath}-wal`]) {
      let bytes: Buffer;
      try {
        bytes = readFileSync(file);
      } catch {
        continue;
      }
      expect(bytes.includes(Buffer.from(key))).toBe(false);
    }
  });

  it('refuses oversize, malformed and invalid bodies and stores nothing', async () => {
    const key = server.addKey();
    const { etag } = await server.request({ key });
    const oversize = snapshot('DE', { padding: 'x'.repeat(MAX_BODY_BYTES) });
    const cases: { name: string; body: string; chunked?: boolean; status: number }[] = [
      { name: 'over the limit', body: oversize, status: 413 },
      { name: 'over the limit, sent in chunks', body: oversize, chunked: true, status: 413 },
      { name: 'not JSON', body: '{"version":1,', status: 422 },
      { name: 'JSON with a NUL after it', body: `${snapshot('DE')}\u0000`, status: 422 },
      { name: 'null', body: 'null', status: 422 },
      { name: 'a track with source commons', body: snapshot('DE', { favs: [{ id: 'x', title: 't', artist: 'a', thumb: '/favicon.svg', source: 'commons' }] }), status: 422 },
      { name: 'a region in lower case', body: snapshot('de'), status: 422 },
    ];
    for (const c of cases) {
      const answer = await server.request({ method: 'PUT', key, ifMatch: etag, body: c.body, chunked: c.chunked });
      expect(answer.status, c.name).toBe(c.status);
      expect(JSON.parse(answer.body).error, c.name).toEqual(expect.any(String));
    }
    const after = await server.request({ key });
    expect(after.body).toBe('null');
    expect(after.etag).toBe(etag);
  });

  it('refuses other paths and methods', async () => {
    expect((await server.request({ key: server.key, path: '/api/other' })).status).toBe(404);
    expect((await server.request({ key: server.key, method: 'POST', body: snapshot('DE') })).status).toBe(405);
    expect((await server.request({ key: server.key, method: 'DELETE' })).status).toBe(405);
  });

  it('lets exactly one of two saves with the same tag through, every time', async () => {
    const key = server.addKey();
    for (let round = 0; round < 25; round++) {
      const { etag } = await server.request({ key });
      const bodies = [snapshot('DE', { round, device: 'a' }), snapshot('AT', { round, device: 'b' })];
      const answers = await Promise.all(bodies.map((body) => server.request({ method: 'PUT', key, ifMatch: etag, body })));
      expect(answers.map((a) => a.status).sort()).toEqual([200, 412]);
      const winner = answers.find((a) => a.status === 200)!;
      const stored = await server.request({ key });
      expect(stored.body).toBe(winner.body);
      expect(stored.etag).toBe(winner.etag);
    }
  });

  it('answers a wrong key with 401 that reveals nothing and slows down repeated failures', async () => {
    const answers = [];
    const startedAt = Date.now();
    for (let i = 0; i < 7; i++) answers.push(await server.request({ key: `wrong-${i}` }));
    const elapsedMs = Date.now() - startedAt;
    expect(new Set(answers.map((a) => `${a.status} ${a.body}`)).size).toBe(1);
    expect(answers[0].status).toBe(401);
    expect(answers[0].etag).toBeUndefined();
    expect((await server.request({})).status).toBe(401);
    // Five free failures, then 250 ms and 500 ms before the next two answers.
    expect(elapsedMs).toBeGreaterThanOrEqual(700);
    // The right key still gets through, and its success lifts the slowdown.
    expect((await server.request({ key: server.key })).status).toBe(200);
  });
});

describe('kelo-sync-server killed during a stream of saves', () => {
  it('comes back with one of the saved states, whole, under a tag that names it', async () => {
    const server = await startSyncServer();
    try {
      for (let round = 0; round < 4; round++) {
        // Kill at a different moment of the stream each round, once a few
        // saves have been answered.
        const outcome = await saveUntilKilled(
          server,
          server.key,
          (i) => snapshot(i % 2 ? 'DE' : 'AT', { round, i, filler: 'y'.repeat(2000 + i) }),
          3 + round,
          round * 7,
        );
        await server.restart();

        const stored = await server.request({ key: server.key });
        expectNothingAcknowledgedLost(stored, outcome);
        // The tag names exactly the stored state: a save under it goes through.
        const next = await server.request({ method: 'PUT', key: server.key, ifMatch: stored.etag, body: snapshot('CH') });
        expect(next.status).toBe(200);
      }
    } finally {
      await server.stop();
    }
  });
});
