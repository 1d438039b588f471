// Sums the results of every suite that scripts/test.sh ran into one closing
// line: "Total: N passed, N failed, N skipped".
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
let passed = 0;
let failed = 0;
let skipped = 0;

for (const file of readdirSync(dir)) {
  const text = readFileSync(path.join(dir, file), 'utf8');
  if (file.endsWith('.json')) {
    const report = JSON.parse(text);
    passed += report.numPassedTests ?? 0;
    failed += report.numFailedTests ?? 0;
    skipped += (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0);
  } else if (file === 'ctest.txt') {
    // ctest counts a skipped test among those that did not fail.
    const match = /(\d+) tests failed out of (\d+)/.exec(text);
    const ctestSkipped = (text.match(/\*\*\*Skipped/g) ?? []).length;
    if (match) {
      failed += Number(match[1]);
      passed += Number(match[2]) - Number(match[1]) - ctestSkipped;
    }
    skipped += ctestSkipped;
  }
}

console.log(`Total: ${passed} passed, ${failed} failed, ${skipped} skipped`);
