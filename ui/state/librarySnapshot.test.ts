import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { mutatedSnapshot, seededRandom, validSnapshot } from '../../tests/fixtures/sync/snapshotMutations';
import { isValidSnapshot, librarySnapshot } from './librarySnapshot';

// The same table drives the sync server's own check, so both sides agree.
const casesFile = path.resolve(__dirname, '../../tests/fixtures/sync/snapshot-validity-cases.json');
const cases = JSON.parse(readFileSync(casesFile, 'utf8')) as Array<{ name: string; snapshot: unknown; valid: boolean }>;

describe('isValidSnapshot', () => {
  it.each(cases.map((c) => [c.name, c.snapshot, c.valid] as const))('%s', (_name, snapshot, valid) => {
    expect(isValidSnapshot(snapshot)).toBe(valid);
  });

  it('accepts the generated snapshots and refuses every single-fault mutation of them', () => {
    const random = seededRandom(20261216);
    for (let seed = 1; seed <= 2000; seed++) {
      const valid = validSnapshot(seed);
      expect(isValidSnapshot(valid)).toBe(true);
      const broken = mutatedSnapshot(random, valid);
      if (isValidSnapshot(broken)) throw new Error(`accepted: ${JSON.stringify(broken)}`);
    }
  });
});

describe('librarySnapshot', () => {
  it('writes the fields in the document order whatever order the state has', () => {
    const state = { region: 'CH', playlists: [], recent: [], favs: [], offline: [] };
    expect(JSON.stringify(librarySnapshot(state))).toBe('{"version":1,"favs":[],"recent":[],"playlists":[],"region":"CH"}');
  });
});
