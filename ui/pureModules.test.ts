// Logic lives in plain modules that run without React or a window, so it can
// be tested on its own. By convention a `.ts` module is such a plain module
// unless its name starts with `use` (a hook); components are `.tsx`.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';

const uiRoot = __dirname;
const REACT_IMPORT = /from\s+['"]react(-dom)?(\/[\w-]+)?['"]/;

function plainModules(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return plainModules(full);
    const isPlain = entry.name.endsWith('.ts') && !entry.name.endsWith('.test.ts') && !entry.name.startsWith('use');
    return isPlain ? [full] : [];
  });
}

describe('plain UI modules', () => {
  it('never import React', () => {
    const offenders = plainModules(uiRoot)
      .filter((file) => REACT_IMPORT.test(readFileSync(file, 'utf8')))
      .map((file) => path.relative(uiRoot, file));
    expect(offenders).toEqual([]);
  });
});
