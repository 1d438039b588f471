import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// Test support: real YouTube Music answers kept beside the repository (never
// copied into it). Tests that use them are skipped when the folder is absent.

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const INNERTUBE_FIXTURES = path.resolve(repoRoot, '../shared/fixtures/innertube');
export const HAVE_INNERTUBE_FIXTURES = existsSync(INNERTUBE_FIXTURES);
export const MISSING_FIXTURES_NOTE = `skipped: real YouTube Music answers not found at ${INNERTUBE_FIXTURES}`;

export function fixtureText(name: string): string {
  return readFileSync(path.join(INNERTUBE_FIXTURES, name), 'utf8');
}
