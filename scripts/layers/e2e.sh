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

tap=$(mktemp /tmp/e2e-results.XXXXXX.tap)
trap 'rm -f "$tap"' EXIT
node --test --test-concurrency=1 \
    --test-reporter=spec --test-reporter-destination=stdout \
    --test-reporter=tap --test-reporter-destination="$tap" \
    tests/
rc=$?

# node's TAP summary: "# pass N" and "# fail N" (a file that cannot load counts as a failed test there).
passed=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$tap" | tail -1)
failed=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$tap" | tail -1)
passed=${passed:-0}
failed=${failed:-0}
if [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
