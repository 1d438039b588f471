// Key management of the built kelo-sync-server on both stores (an SQLite
// file and a throwaway PostgreSQL database): list-keys shows ids and times
// but never a key, remove-key takes the key's state with it while a running
// server keeps serving the others, and ids that name no key or more than one
// remove nothing. A database password never reaches the output.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startPostgres, type TestPostgres } from '../support/postgres';
import { addSyncKey, startSyncServer, syncServerCommand, type SyncServer } from '../support/syncServer';

const STATE = JSON.stringify({ version: 1, favs: [], recent: [], playlists: [], region: 'NL' });

describe('kelo-sync-server key management', () => {
  let postgres: TestPostgres;
  let sqliteDir: string;

  beforeAll(async () => {
    postgres = await startPostgres();
    sqliteDir = mkdtempSync(path.join(tmpdir(), 'kelo-sync-keys-'));
  }, 240_000);
  afterAll(async () => {
    await postgres?.stop();
    if (sqliteDir) rmSync(sqliteDir, { recursive: true, force: true });
  }, 120_000);

  const stores: Array<[string, () => string]> = [
    ['SQLite', () => path.join(sqliteDir, 'sync.db')],
    ['PostgreSQL', () => postgres.createDatabase('sync_keys')],
  ];

  it.each(stores)('lists and removes keys on %s', async (_name, makeDatabase) => {
    const database = makeDatabase();
    const kept = addSyncKey(database);
    const removed = addSyncKey(database);
    const server: SyncServer = await startSyncServer({ database, key: kept.key });
    try {
      for (const key of [kept.key, removed.key]) {
        const { etag } = await server.request({ key });
        expect((await server.request({ method: 'PUT', key, ifMatch: etag, body: STATE })).status).toBe(200);
      }

      const listed = syncServerCommand(['list-keys', '--database', database]);
      expect(listed.status).toBe(0);
      const lines = listed.stdout.trim().split('\n');
      expect(lines.map((line) => line.split(/\s+/))).toEqual([
        [kept.id, expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/)],
        [removed.id, expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/)],
      ]);
      for (const key of [kept.key, removed.key]) {
        expect(listed.stdout + listed.stderr).not.toContain(key.slice(0, 10));
      }

      // An id must name exactly one key; a miss or a too-short id removes nothing.
      for (const id of ['000000000000', kept.id.slice(0, 3), 'not-hex']) {
        const refused = syncServerCommand(['remove-key', '--database', database, id]);
        expect(refused.status, id).not.toBe(0);
        expect(refused.stderr, id).toMatch(/kelo-sync-server: /);
      }
      const gone = syncServerCommand(['remove-key', '--database', database, removed.id.slice(0, 8)]);
      expect([gone.status, gone.stdout]).toEqual([0, `removed key ${removed.id.slice(0, 8)} and its stored state\n`]);

      expect((await server.request({ key: removed.key })).status).toBe(401);
      const other = await server.request({ key: kept.key });
      expect([other.status, other.body]).toEqual([200, STATE]);
      const after = syncServerCommand(['list-keys', '--database', database]);
      expect(after.stdout.trim().split(/\s+/)[0]).toBe(kept.id);
      expect(syncServerCommand(['remove-key', '--database', database, removed.id]).status).not.toBe(0);
    } finally {
      await server.stop();
    }
  });

  it('never shows the password of a database address', () => {
    const secret = 'Tr0ub4dor';
    const database = `postgresql://${'kelo'}:${secret}@127.0.0.1:${postgres.port}/no_such_database`;
    for (const command of [['add-key', '--database', database], ['list-keys', '--database', database]]) {
      const result = syncServerCommand(command);
      expect(result.status, command[0]).not.toBe(0);
      expect(result.stderr, command[0]).toMatch(/^kelo-sync-server: cannot use postgresql:\/\/kelo:\*\*\*@/);
      expect(result.stdout + result.stderr, command[0]).not.toContain(secret);
    }
  });
});
