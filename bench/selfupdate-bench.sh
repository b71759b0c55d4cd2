#!/usr/bin/env bash
# UI patch cost in the real program: a full download of the export against a change of one page chunk, and a
# start with nothing new, each timed from the page's start to the driver's outcome. Runs the patch journey
# N times (default 3) and prints one JSON line of figures per run.
# Usage: bench/selfupdate-bench.sh [runs]   (on demand; never part of the test run)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
figures="$root/build/test-logs/desktop/selfupdate-figures.json"
for run in $(seq "${1:-3}"); do
    rm -f "$figures"
    QUELTO_DESKTOP_TESTS=e2e/desktop/selfupdate-patch.test.mjs bash "$root/scripts/layers/desktop.sh" >/dev/null 2>&1
    if [ -f "$figures" ]; then
        echo "run $run: $(tr -d ' \n' <"$figures")"
    else
        echo "run $run: the journey failed (run scripts/layers/desktop.sh for its output)"
    fi
done
