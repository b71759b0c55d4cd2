#!/usr/bin/env bash
# Sets up and runs every test layer, then prints one summary line over all of them.
# Each layer is scripts/layers/<name>.sh; it prints its own "N passed, N failed" as its last such line.
# A layer that exits non-zero without failed tests, or prints no summary, counts as one failure.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
export NO_COLOR=1 NEXT_TELEMETRY_DISABLED=1 CI="${CI:-}"
logs="$root/build/test-logs"
mkdir -p "$logs"

total_pass=0
total_fail=0
report=()

if ! "$root/scripts/setup.sh"; then
    echo "setup failed"
    echo "0 passed, 1 failed"
    exit 1
fi

layers=(shell fuzz marketplace renderer e2e desktop publish windows)
[ $# -gt 0 ] && layers=("$@")

for layer in "${layers[@]}"; do
    script="$root/scripts/layers/$layer.sh"
    if [ ! -x "$script" ]; then
        report+=("$layer: could not run (no $script)")
        total_fail=$((total_fail + 1))
        continue
    fi
    echo "=== $layer ==="
    start=$(date +%s)
    "$script" 2>&1 | tee "$logs/$layer.log"
    rc=${PIPESTATUS[0]}
    secs=$(( $(date +%s) - start ))
    line=$(grep -E '^([A-Za-z]+: )?[0-9]+ passed, [0-9]+ failed' "$logs/$layer.log" | tail -1)
    if [ -z "$line" ]; then
        p=0; f=1
        report+=("$layer: could not run (exit $rc, no summary) in ${secs}s")
    else
        p=$(sed -E 's/^([A-Za-z]+: )?([0-9]+) passed.*/\2/' <<<"$line")
        f=$(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")
        if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then
            f=1
            report+=("$layer: $p passed, exited $rc without a failed test (counted as 1 failure) in ${secs}s")
        else
            report+=("$layer: $p passed, $f failed in ${secs}s")
        fi
    fi
    total_pass=$((total_pass + p))
    total_fail=$((total_fail + f))
done

echo "=== summary ==="
printf '%s\n' "${report[@]}"
echo "$total_pass passed, $total_fail failed"
[ "$total_fail" -eq 0 ]
