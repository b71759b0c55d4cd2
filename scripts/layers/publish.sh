#!/usr/bin/env bash
# Test layer "publish": the publishing tool (tools/publish) with node's test runner, real files, Debian's
# minisign (keys made by the tests) and the shell's headless test build. Last line: "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root/tools/publish" || { echo "tools/publish/ is missing"; echo "0 passed, 1 failed"; exit 1; }

if ! command -v minisign >/dev/null; then
    echo "minisign is missing: run scripts/setup.sh first"
    echo "0 passed, 1 failed"
    exit 1
fi

# The check that the shell's core accepts what the tool publishes needs the shell's test build; the shell
# layer builds it, and this layer builds just that target when it runs on its own.
build="$root/build/shell"
mkdir -p "$root/build"
export QUELTO_SHELLCTL_TEST="$build/tests/quelto-shellctl-test"
if [ ! -x "$QUELTO_SHELLCTL_TEST" ]; then
    echo "building quelto-shellctl-test"
    if ! { cmake -S "$root/shell" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
           cmake --build "$build" --target quelto-shellctl-test -j2; } >"$build.publish-build.log" 2>&1; then
        tail -n 40 "$build.publish-build.log"
        echo "publish: the shell's test build failed (log: $build.publish-build.log)"
        echo "0 passed, 1 failed"
        exit 1
    fi
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
NO_COLOR=1 node --test --test-reporter=tap test/ 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}

. "$root/scripts/layers/node-test-summary.sh"
node_test_summary "$log" "$rc"
