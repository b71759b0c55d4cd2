#!/usr/bin/env bash
# Builds the minimal WebKitGTK baseline and the program, then compares their start-up and memory.
# Usage: bench/desktop-bench.sh [runs]   (on demand; never part of the test run)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build/bench"
mkdir -p "$out"
# shellcheck disable=SC2046
cc -O2 -o "$out/desktop-minimal" "$root/bench/desktop-minimal.c" $(pkg-config --cflags --libs webkit2gtk-4.1)
cmake -S "$root/shell" -B "$root/build/shell" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/shell" -j2 --target quelto-voska >/dev/null
node "$root/bench/desktop-bench.mjs" "$root/build/shell/app/quelto-voska" "$out/desktop-minimal" "${1:-5}"
