#!/usr/bin/env bash
# Renderer layer: the Vitest suite, then the static export (a failed build counts as one failure).
# Last line: "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root/renderer"
export NO_COLOR=1 NEXT_TELEMETRY_DISABLED=1 CI="${CI:-}"

if [ ! -d node_modules ]; then
    npm ci --no-audit --no-fund --loglevel=error || { echo "0 passed, 1 failed"; exit 1; }
fi

report=$(mktemp /tmp/renderer-vitest.XXXXXX.json)
trap 'rm -f "$report"' EXIT

echo "--- unit tests (vitest)"
npx vitest run --reporter=default --reporter=json --outputFile.json="$report"
read -r passed failed < <(node scripts/count-results.mjs "$report")

echo "--- static export (next build)"
start=$(date +%s)
if npm run build; then
    missing=0
    for page in index.html home.html 404.html; do
        [ -f "out/$page" ] || { echo "missing out/$page"; missing=1; }
    done
    if [ "$missing" -eq 0 ]; then
        passed=$((passed + 1))
        echo "build: ok in $(( $(date +%s) - start ))s"
    else
        failed=$((failed + 1))
    fi
else
    failed=$((failed + 1))
    echo "build: FAILED"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
