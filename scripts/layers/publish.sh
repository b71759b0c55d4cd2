#!/usr/bin/env bash
# Test layer "publish": the publishing tool (tools/publish) with node's test runner, real files and Debian's
# minisign (keys made by the tests). Last line: "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root/tools/publish" || { echo "tools/publish/ is missing"; echo "0 passed, 1 failed"; exit 1; }

if ! command -v minisign >/dev/null; then
    echo "minisign is missing: run scripts/setup.sh first"
    echo "0 passed, 1 failed"
    exit 1
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
NO_COLOR=1 node --test --test-reporter=tap test/ 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}

pass=$(grep -E '^# pass [0-9]+$' "$log" | tail -1 | awk '{print $3}')
fail=$(grep -E '^# fail [0-9]+$' "$log" | tail -1 | awk '{print $3}')
if [ -z "$pass" ] || [ -z "$fail" ]; then
    echo "the test runner did not finish (exit $rc)"
    echo "${pass:-0} passed, $(( ${fail:-0} + 1 )) failed"
    exit 1
fi
if [ "$rc" -ne 0 ] && [ "$fail" -eq 0 ]; then
    echo "the test runner exited $rc without a failed test"
    fail=1
fi
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
