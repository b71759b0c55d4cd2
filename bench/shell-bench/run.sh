#!/usr/bin/env bash
# Builds the shell benchmarks (Release) and prints each measurement next to its floor, with the ratio.
# On demand only; never part of the test run. Usage: bench/shell-bench/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/shell-bench"
mkdir -p "$build"
{ cmake -S "$root/bench/shell-bench" -B "$build" && cmake --build "$build" -j2; } >"$build/build.log" 2>&1 ||
    { tail -n 40 "$build/build.log"; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT

ratio() {  # ratio <json> <name> <floor name>
    jq -r --arg a "$2" --arg b "$3" '
      (.benchmarks | map({(.name | sub("/.*"; "")): .}) | add) as $m
      | "\($a): \($m[$a].real_time | . * 1000 | round / 1000) \($m[$a].time_unit) per iteration vs floor \($b): \($m[$b].real_time | . * 1000 | round / 1000) \($m[$b].time_unit)  ratio \(($m[$a].real_time / $m[$b].real_time) * 100 | round / 100)"' "$1"
}

"$build/shell-serving-bench" --benchmark_min_time=1 --benchmark_format=json >"$out" 2>/dev/null
files=$(jq -r '.benchmarks[0] | .items_per_second * .real_time / 1000 | round' "$out")
echo "serving: every file of the embedded export ($files files) per iteration"
ratio "$out" BM_ServeEmbedded BM_FloorBrotliDecode
ratio "$out" BM_ServeEmbedded BM_FloorBrotliDecodeFresh
ratio "$out" BM_ServePatch BM_FloorReadAndHash

"$build/shell-patch-cycle-bench" --benchmark_format=json >"$out" 2>/dev/null
echo "patch cycle: prepare, upload 40 objects (~20 MB), activate"
jq -r '.benchmarks[] | "\(.name | sub("/.*"; "")): \(.bytes_per_second / 1048576 | . * 10 | round / 10) MiB/s"' "$out"
ratio "$out" BM_PatchCycle BM_FloorHashAndWrite

"$root/bench/shell-bench/upload_memory.sh" "$build/shell/tools/quelto-shellctl"
