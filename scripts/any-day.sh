#!/usr/bin/env bash
# Runs the suites whose outcome could hang on the date once on each day of the coming week and once just before
# midnight Turkish time, with every clock of the run moved there: Node's (the test runners, the marketplace) by
# libfaketime, Chromium's by the journeys' own init script (QUELTO_TEST_CLOCK_SHIFT_MS, e2e/lib/browser.mjs).
# Each weekday runs at another hour of the Turkish day, so the hours where Turkish and universal time name
# different days are met too, and in another time zone of the machine.
#
# Usage: scripts/any-day.sh [suite ...]   suites: renderer, e2e, marketplace (default: renderer and e2e)
#   renderer: the test files that read the clock or name days; e2e: every journey (the demo data is laid out
#   around today); marketplace: every test (its tests pin their own clock, so it is there to prove that).
#   QUELTO_ANY_DAY_E2E="tests/a.test.mjs ..." narrows the journeys; QUELTO_ANY_DAY_ONLY="friday ..." the runs.
# Last line: "N passed, N failed" over all runs; each run's log is in build/test-logs/any-day-*.log.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
export NO_COLOR=1 NEXT_TELEMETRY_DISABLED=1

"$root/scripts/setup.sh" || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }
faketime_lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -1)
[ -n "$faketime_lib" ] || { echo "libfaketime is missing (scripts/setup.sh installs it)"; echo "0 passed, 1 failed"; exit 1; }

suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(renderer e2e)
logs="$root/build/test-logs"
mkdir -p "$logs"

if [[ " ${suites[*]} " == *" e2e "* ]]; then
    . "$root/scripts/layers/export.sh"
    ensure_export "$root" || { echo "the front-end export could not be built"; echo "0 passed, 1 failed"; exit 1; }
fi

# The instants, as "label epoch-seconds": the coming Monday to Sunday (Turkish days), each at its own hour, then
# the coming Saturday at 23:57, whose run crosses into Sunday, when the demo salon is closed.
instants=$(node -e '
  const TR = 3 * 3600e3, DAY = 86400e3;
  const today = Math.floor((Date.now() + TR) / DAY) * DAY;            // Turkish midnight of today, as if UTC
  const monday = today + ((8 - new Date(today).getUTCDay()) % 7 || 7) * DAY;
  const at = (day, hh, mm) => monday + day * DAY + (hh * 60 + mm) * 60e3 - TR;
  const names = ["monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"];
  const hours = [[9, 15], [11, 45], [14, 30], [17, 10], [20, 40], [0, 30], [10, 30]];
  hours.forEach(([h, m], d) => console.log(names[d] + " " + Math.round(at(d, h, m) / 1000)));
  console.log("before-midnight " + Math.round(at(5, 23, 57) / 1000));
')

zones=(UTC Europe/Istanbul America/New_York Asia/Tokyo Pacific/Auckland America/Los_Angeles Europe/Berlin UTC)
total_pass=0
total_fail=0
report=()
run=0
while read -r label epoch; do
    zone=${zones[$run]}
    run=$((run + 1))
    [ -z "${QUELTO_ANY_DAY_ONLY:-}" ] || [[ " $QUELTO_ANY_DAY_ONLY " == *" $label "* ]] || continue
    shift_s=$((epoch - $(date +%s)))
    when="$(TZ=Europe/Istanbul date -d "@$epoch" '+%A %F %H:%M') Turkish time, machine in $zone"
    for suite in "${suites[@]}"; do
        log="$logs/any-day-$label-$suite.log"
        echo "=== $label ($when): $suite"
        tap=$(mktemp /tmp/any-day.XXXXXX.tap)
        json=$(mktemp /tmp/any-day.XXXXXX.json)
        (
            export TZ="$zone" LD_PRELOAD="$faketime_lib" FAKETIME="+$shift_s" FAKETIME_DONT_FAKE_MONOTONIC=1 \
                QUELTO_TEST_CLOCK_SHIFT_MS=$((shift_s * 1000))
            case "$suite" in
                marketplace) cd marketplace && node --import tsx --test --test-reporter=tap test/*.test.ts ;;
                renderer) cd renderer && npx vitest run --reporter=default --reporter=json --outputFile.json="$json" $(grep -rlE "Date\b|dayKey|shiftDay|today|tomorrow|setSystemTime" --include='*.test.ts' --include='*.test.tsx' components lib registry store views | sort) ;;
                e2e) cd e2e && node --test --test-concurrency=1 --test-reporter=tap ${QUELTO_ANY_DAY_E2E:-tests/} ;;
                *) echo "unknown suite $suite"; exit 2 ;;
            esac
        ) >"$tap" 2>&1
        rc=$?
        cp "$tap" "$log"
        # node's runner prints "# pass N" and "# fail N"; vitest's JSON report is counted as the renderer layer does.
        if [ "$suite" = renderer ]; then
            read -r p f < <(node renderer/scripts/count-results.mjs "$json")
        else
            p=$(grep -E '^# pass [0-9]+' "$tap" | tail -1 | awk '{print $3}')
            f=$(grep -E '^# fail [0-9]+' "$tap" | tail -1 | awk '{print $3}')
        fi
        p=${p:-0}; f=${f:-0}
        if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
        rm -f "$tap" "$json"
        total_pass=$((total_pass + p))
        total_fail=$((total_fail + f))
        report+=("$label ($when): $suite $p passed, $f failed")
        echo "${report[-1]}"
        [ "$f" -eq 0 ] || grep -E '^\s*not ok|FAIL|✗|×' "$log" | head -20
    done
done <<<"$instants"

echo "=== summary ==="
printf '%s\n' "${report[@]}"
echo "$total_pass passed, $total_fail failed"
[ "$total_fail" -eq 0 ]
