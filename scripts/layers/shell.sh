#!/usr/bin/env bash
# Builds the desktop program's core, tools and tests, and runs them through ctest.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/shell"
jobs=$(nproc)

if ! cmake -S "$root/shell" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1; then
    cat "$build.configure.log"
    echo "shell: configure failed"
    echo "0 passed, 1 failed"
    exit 1
fi
# The test targets only: the program and quelto-shellctl need the front-end export (the desktop layer builds them).
if ! cmake --build "$build" -j"$jobs" --target quelto_core_tests quelto-shellctl-test >"$build.build.log" 2>&1; then
    grep -E -A5 'error|Error' "$build.build.log" | head -n 80
    echo "shell: build failed (log: $build.build.log)"
    echo "0 passed, 1 failed"
    exit 1
fi

out=$(mktemp)
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 300) 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$out" | tail -1)
rm -f "$out"
if [ -z "$line" ]; then
    echo "0 passed, 1 failed"
    exit 1
fi
failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
echo "$((total - failed)) passed, $failed failed"
[ "$rc" -eq 0 ] && [ "$failed" -eq 0 ]
