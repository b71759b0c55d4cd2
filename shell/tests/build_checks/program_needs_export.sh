#!/usr/bin/env bash
# A program build without a front-end export stops with the command that makes one; it never falls back
# to the test fixture. Usage: program_needs_export.sh <shell source dir>
set -uo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/empty-export"

if ! cmake -S "$src" -B "$tmp/build" -DQUELTO_BUILD_DESKTOP=OFF -DQUELTO_BUILD_TESTS=OFF \
    -DQUELTO_FRONTEND_DIR="$tmp/empty-export" >"$tmp/configure.log" 2>&1; then
    cat "$tmp/configure.log"
    echo "FAIL: configuring without an export must succeed (the test-only targets still build)"
    exit 1
fi
if cmake --build "$tmp/build" --target quelto_assets_frontend >"$tmp/build.log" 2>&1; then
    echo "FAIL: the program's front end was built without an export"
    exit 1
fi
if ! grep -q 'no front-end export in .*npm run build' "$tmp/build.log"; then
    cat "$tmp/build.log"
    echo "FAIL: the build error does not name the command that makes the export"
    exit 1
fi
# The program and quelto-shellctl embed that library, never the fixture.
for target in quelto-shellctl; do
    if ! grep -rqs 'quelto_assets_frontend' "$tmp/build/tools/CMakeFiles/$target.dir/link.txt"; then
        echo "FAIL: $target does not link the front-end export's library"
        exit 1
    fi
done
echo "ok"
