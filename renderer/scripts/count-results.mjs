// Reads vitest's JSON report and prints "<passed> <failed>". A test file that failed to load (no test ran)
// counts as one failure, so an import error can never pass silently.
import { readFileSync } from 'node:fs';

let passed = 0;
let failed = 0;
try {
  const report = JSON.parse(readFileSync(process.argv[2], 'utf8'));
  for (const file of report.testResults ?? []) {
    const tests = file.assertionResults ?? [];
    passed += tests.filter((t) => t.status === 'passed').length;
    const failedTests = tests.filter((t) => t.status === 'failed').length;
    failed += failedTests;
    if (file.status === 'failed' && failedTests === 0) failed += 1;
  }
  if ((report.testResults ?? []).length === 0) failed += 1;
} catch {
  failed += 1;
}
console.log(`${passed} ${failed}`);
