#!/usr/bin/env bash
# Test layer "marketplace": the local marketplace's own tests (node's test runner, in-process server,
# real SQLite files, real HTTP and Socket.IO clients). Last line: "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root/marketplace" || { echo "marketplace/ is missing"; echo "0 passed, 1 failed"; exit 1; }

if [ ! -d node_modules ]; then
    echo "marketplace/node_modules is missing: run scripts/setup.sh first"
    echo "0 passed, 1 failed"
    exit 1
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
NO_COLOR=1 npm test 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}

. "$root/scripts/layers/node-test-summary.sh"
node_test_summary "$log" "$rc"
