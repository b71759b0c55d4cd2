#!/usr/bin/env bash
# Builds the shell's fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer, libFuzzer) and runs
# each over its committed seed corpus (shell/fuzz/corpus/<name>) and then for a while on new inputs.
#
#   scripts/fuzz.sh                 every target for QUELTO_FUZZ_SECONDS (default 6) seconds, as the test run does
#   scripts/fuzz.sh --long [secs]   every target for secs (default 600) seconds; what it learns is kept in
#                                   build/fuzz/learned/<name> and used again by the next long run
#   scripts/fuzz.sh [--long] name…  only the named targets (json, url, manifest, …)
#
# A finding stops its target; the input is saved as build/fuzz/findings/<name>/crash-… (put it into the
# target's corpus once fixed). The last line is "N passed, N failed", one count per target.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/fuzz"
corpus_root="$root/shell/fuzz/corpus"

seconds="${QUELTO_FUZZ_SECONDS:-6}"
long=0
if [ "${1:-}" = "--long" ]; then
    long=1
    shift
    seconds=600
    if [[ "${1:-}" =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
fi

mkdir -p "$build"
if ! CXX=clang++ cmake -S "$root/shell" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELTO_BUILD_FUZZ=ON \
        -DQUELTO_BUILD_TESTS=OFF -DQUELTO_BUILD_DESKTOP=OFF >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    echo "fuzz: configure failed"
    echo "0 passed, 1 failed"
    exit 1
fi
if ! cmake --build "$build" -j"${QUELTO_FUZZ_JOBS:-$(nproc)}" --target quelto_fuzz_targets >"$build/build.log" 2>&1; then
    grep -E -A5 'error|Error' "$build/build.log" | head -n 80
    echo "fuzz: build failed (log: $build/build.log)"
    echo "0 passed, 1 failed"
    exit 1
fi

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for f in "$root"/shell/fuzz/*_fuzz.cpp; do
        n=$(basename "$f" _fuzz.cpp)
        names+=("${n//_/-}")
    done
fi

# Files the targets write live here (in memory where the system offers it) and go with the run.
scratch_base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base=/dev/shm
scratch=$(mktemp -d "$scratch_base/quelto-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export QUELTO_FUZZ_SCRATCH="$scratch"

passed=0
failed=0
for name in "${names[@]}"; do
    exe="$build/fuzz/quelto-fuzz-$name"
    seeds="$corpus_root/${name//-/_}"
    findings="$build/findings/$name"
    mkdir -p "$findings"
    if [ $long -eq 1 ]; then
        learned="$build/learned/$name"
    else
        learned="$scratch/learned-$name"
    fi
    mkdir -p "$learned"
    [ -d "$seeds" ] || seeds=""
    log="$build/$name.log"
    # New inputs go into the first folder; the committed seeds are read, never written.
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$learned" $seeds >"$log" 2>&1
    rc=$?
    execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    rate=$(grep -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}')
    if [ $rc -eq 0 ]; then
        passed=$((passed + 1))
        printf 'fuzz %-22s ok      %9s runs  %7s runs/s\n' "$name" "${execs:-?}" "${rate:-?}"
    else
        failed=$((failed + 1))
        printf 'fuzz %-22s FAILED  (exit %s, log %s)\n' "$name" "$rc" "$log"
        grep -E 'ERROR|property violated|runtime error|SUMMARY|Test unit written' "$log" | head -n 12
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
