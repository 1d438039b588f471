// The updater's Semantic Versioning precedence (src/updater/semver.cpp),
// compared with npm's semver package on thousands of generated version
// pairs. Runs the test build's small compare tool, so it sits with the
// real-app tests that need `make build-test`.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';

import semver from 'semver';
import { describe, expect, it } from 'vitest';

import { repoRoot } from './support/desktop';

const compareTool = path.join(repoRoot, 'build-test/kelo_semver_compare');

// A small seeded generator, so a failure can be repeated.
function generator(seed: number) {
  let state = seed >>> 0;
  const next = () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  const pick = <T>(items: readonly T[]): T => items[Math.floor(next() * items.length)];
  return { next, pick };
}

const NUMBERS = ['0', '1', '2', '3', '9', '10', '20', '21', '100'];
const IDENTIFIERS = ['alpha', 'beta', 'rc', 'a', 'b', 'A', 'Z', '0', '1', '2', '9', '10', '11', '20', '21', 'x-1', '-', '1a', 'beta-2', 'z0'];
const BUILDS = ['build', '001', 'sha.5114f85', 'linux-x86-64'];

function randomVersion(random: ReturnType<typeof generator>): string {
  let version = [random.pick(NUMBERS), random.pick(NUMBERS), random.pick(NUMBERS)].join('.');
  const identifierCount = random.pick([0, 0, 1, 1, 2, 2, 3]);
  if (identifierCount > 0) {
    version += '-' + Array.from({ length: identifierCount }, () => random.pick(IDENTIFIERS)).join('.');
  }
  if (random.next() < 0.15) version += '+' + random.pick(BUILDS);
  return version;
}

// Pairs that share parts often, so equal cores and prefixes are common.
function versionPairs(count: number): [string, string][] {
  const random = generator(20261216);
  const pairs: [string, string][] = [];
  while (pairs.length < count) {
    const left = randomVersion(random);
    let right = randomVersion(random);
    if (random.next() < 0.5) right = left.split(/[-+]/)[0] + right.slice(right.split(/[-+]/)[0].length);
    pairs.push([left, right]);
  }
  return pairs;
}

describe('Semantic Versioning precedence', () => {
  it('orders 5000 generated pairs exactly as npm’s semver package does', () => {
    if (!existsSync(compareTool)) throw new Error(`${compareTool} is missing; run \`make build-test\` first`);
    const pairs = versionPairs(5000).filter(([a, b]) => semver.valid(a) === a.split('+')[0] && semver.valid(b) === b.split('+')[0]);
    expect(pairs.length).toBeGreaterThan(4500);
    const run = spawnSync(compareTool, [], { input: pairs.map((pair) => pair.join(' ')).join('\n') + '\n', encoding: 'utf8' });
    expect(run.status).toBe(0);
    const answers = run.stdout.trim().split('\n');
    expect(answers).toHaveLength(pairs.length);
    const disagreements = pairs
      .map(([a, b], index) => ({ a, b, ours: answers[index], theirs: String(semver.compare(a, b)) }))
      .filter((row) => row.ours !== row.theirs);
    expect(disagreements.slice(0, 10)).toEqual([]);
    // The generator must reach every outcome, or the comparison proves little.
    expect(new Set(answers)).toEqual(new Set(['-1', '0', '1']));
  });

  it('refuses texts that are no versions', () => {
    const invalid = ['1.2', 'v1.2.3', '01.2.3', '1.2.3-01', '1.2.3-', '1.2.3+', '1..3'];
    const run = spawnSync(compareTool, [], { input: invalid.map((text) => `${text} 1.0.0`).join('\n') + '\n', encoding: 'utf8' });
    expect(run.stdout.trim().split('\n')).toEqual(invalid.map(() => 'invalid'));
  });
});
