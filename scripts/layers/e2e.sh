#!/usr/bin/env bash
# End-to-end layer: journeys in e2e/ (node --test, playwright-core with Debian's Chromium).
# Builds the front-end export first when it is missing or stale; starts its own marketplaces. Last line: "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export NO_COLOR=1 NEXT_TELEMETRY_DISABLED=1 CI="${CI:-}"

fail() { echo "$1"; echo "0 passed, 1 failed"; exit 1; }

[ -x /usr/bin/chromium ] || [ -n "${CHROMIUM_PATH:-}" ] || fail "chromium is not installed (scripts/setup.sh installs it)"

# Build the export when it is missing or older than the front end's sources.
. "$root/scripts/layers/export.sh"
ensure_export "$root" || fail "the front-end export could not be built"

# The journeys start the real local marketplace.
if [ ! -d "$root/marketplace/node_modules" ]; then
    (cd "$root/marketplace" && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci failed in marketplace"
fi

cd "$root/e2e"
[ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error || fail "npm ci failed in e2e"

out=$(mktemp /tmp/e2e-results.XXXXXX.tap)
trap 'rm -f "$out"' EXIT
node --test --test-concurrency=1 --test-reporter=tap tests/ 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
. "$root/scripts/layers/node-test-summary.sh"
node_test_summary "$out" "$rc"
