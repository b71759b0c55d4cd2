#!/usr/bin/env bash
# Builds the minimal WebKitGTK baseline and the program, then compares their start-up and memory (the
# program against the minimal one on the same export, and against the minimal one on a one-line page).
# Usage: bench/desktop-bench.sh [runs]   (on demand; never part of the test run)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build/bench"
mkdir -p "$out"
# shellcheck disable=SC2046
cc -O2 -o "$out/desktop-minimal" "$root/bench/desktop-minimal.c" $(pkg-config --cflags --libs webkit2gtk-4.1)
# The program as shipped (build settings from config/build.env), in a build folder of its own.
cmake -S "$root/shell" -B "$out/shell" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELTO_BUILD_DESKTOP=ON \
    -DQUELTO_BUILD_TESTS=OFF >/dev/null
cmake --build "$out/shell" -j2 --target quelto-voska >/dev/null
node "$root/bench/desktop-bench.mjs" "$out/shell/app/quelto-voska" "$out/desktop-minimal" "$root/renderer/out" "${1:-9}"
