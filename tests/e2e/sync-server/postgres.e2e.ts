// kelo-sync-server on PostgreSQL, the store for several server processes: a
// throwaway cluster from Debian's package on loopback, two server processes
// sharing one database behind no balancer but the test itself. Saves under
// one tag that reach different processes have exactly one winner, and a
// process killed amid a stream of saves loses none that it acknowledged.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startPostgres, type TestPostgres } from '../support/postgres';
import { expectNothingAcknowledgedLost, saveUntilKilled } from '../support/saveStream';
import { startSyncServer, type SyncServer } from '../support/syncServer';

function snapshot(region: string, extra: Record<string, unknown> = {}): string {
  return JSON.stringify({
    version: 1,
    favs: [{ id: 'dQw4w9WgXcQ', title: 'Lied', artist: 'Band', thumb: 'https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg' }],
    recent: [],
    playlists: [],
    region,
    ...extra,
  });
}

describe('kelo-sync-server, two processes on one PostgreSQL database', () => {
  let postgres: TestPostgres;
  let first: SyncServer;
  let second: SyncServer;

  beforeAll(async () => {
    postgres = await startPostgres();
    const database = postgres.createDatabase('sync_two_processes');
    first = await startSyncServer({ database });
    second = await startSyncServer({ database, key: first.key });
  }, 240_000);
  afterAll(async () => {
    await first?.stop();
    await second?.stop();
    await postgres?.stop();
  }, 120_000);

  it('hands a save made through one process to the other, under the same tag', async () => {
    const { etag } = await first.request({ key: first.key });
    const saved = await first.request({ method: 'PUT', key: first.key, ifMatch: etag, body: snapshot('DE') });
    expect(saved.status).toBe(200);
    const seen = await second.request({ key: first.key });
    expect([seen.status, seen.body, seen.etag]).toEqual([200, snapshot('DE'), saved.etag]);
    // The other process knows the tag is stale as well.
    const stale = await second.request({ method: 'PUT', key: first.key, ifMatch: etag, body: snapshot('AT') });
    expect(stale.status).toBe(412);
  });

  it('lets exactly one of four saves under one tag through, two to each process, every round', async () => {
    for (let round = 0; round < 30; round++) {
      const { etag } = await second.request({ key: first.key });
      const senders = [first, second, first, second];
      const bodies = senders.map((_, device) => snapshot('CH', { round, device }));
      const answers = await Promise.all(
        senders.map((server, i) => server.request({ method: 'PUT', key: first.key, ifMatch: etag, body: bodies[i] })),
      );
      expect(answers.map((a) => a.status).sort(), `round ${round}`).toEqual([200, 412, 412, 412]);
      const winner = answers.find((a) => a.status === 200)!;
      for (const server of [first, second]) {
        const stored = await server.request({ key: first.key });
        expect([stored.body, stored.etag]).toEqual([winner.body, winner.etag]);
      }
    }
  });

  it('loses no acknowledged save when one process is killed amid a stream of saves', async () => {
    for (let round = 0; round < 3; round++) {
      const outcome = await saveUntilKilled(
        first,
        first.key,
        (i) => snapshot(i % 2 ? 'DE' : 'AT', { round, i, filler: 'z'.repeat(1000 + i) }),
        3 + round,
        round * 7,
      );

      // The surviving process serves the last acknowledged state or the one
      // save that was under way, never an older one.
      let stored = await second.request({ key: first.key });
      expectNothingAcknowledgedLost(stored, outcome);
      const saveOver = (etag: string | undefined) =>
        second.request({ method: 'PUT', key: first.key, ifMatch: etag, body: snapshot('FR', { round }) });
      let next = await saveOver(stored.etag);
      if (next.status === 412) {
        // The killed process had sent its COMMIT: the database finishes it
        // without the process, possibly after the read above. Only the save
        // that was under way can land so late.
        stored = await second.request({ key: first.key });
        expect(stored.body).toBe(outcome.sent.at(-1));
        next = await saveOver(stored.etag);
      }
      expect(next.status).toBe(200);
      await first.restart();
      expect((await first.request({ key: first.key })).body).toBe(next.body);
    }
  });

  it('answers at once again after the database has restarted under it', async () => {
    const before = await first.request({ key: first.key });
    postgres.restart();
    // Every connection of both processes was cut; each finds out on its next
    // statement, opens a new one and answers as if nothing had happened.
    for (const server of [first, second]) {
      const seen = await server.request({ key: first.key });
      expect([seen.status, seen.body, seen.etag]).toEqual([200, before.body, before.etag]);
    }
    postgres.restart();
    const saved = await second.request({ method: 'PUT', key: first.key, ifMatch: before.etag, body: snapshot('IT') });
    expect(saved.status).toBe(200);
    expect((await first.request({ key: first.key })).body).toBe(snapshot('IT'));
  });
});
