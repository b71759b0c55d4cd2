#!/usr/bin/env bash
# The real desktop program under Xvfb, driven through WebKitWebDriver and X11 tools (e2e/desktop).
# Builds a test build of quelto-voska whose updater trusts a key made here at test time and fetches
# from a local server on 127.0.0.1; everything else is the program as shipped. The same build links
# quelto-voska-next, the program under the next version number, as the release the update journeys install.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/desktop-e2e"
logs="$root/build/test-logs"
keys="$build/test-keys"
port=47813
# The next release: the program's version with its patch number raised by one.
version=$(sed -n 's/^project([^ ]* VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$root/shell/CMakeLists.txt")
next_version="${version%.*}.$(( ${version##*.} + 1 ))"
mkdir -p "$build" "$logs" "$keys"

pidfile=$(mktemp)
out=$(mktemp)
cleanup() {
    # Whatever a test left behind: each started process leads its own group. Groups the tests stopped
    # themselves are skipped, so a reused process id is never hit.
    grep -E '^[0-9]+$' "$pidfile" | sort -u | comm -23 - <(sed -n 's/^stopped //p' "$pidfile" | sort -u) |
        while read -r pid; do
            kill -KILL -- "-$pid" 2>/dev/null
        done
    rm -f "$pidfile" "$out"
}
trap cleanup EXIT

fail_setup() {
    echo "desktop: $1"
    echo "0 passed, 1 failed"
    exit 1
}

# The test key: made once per build folder, never committed.
if [ ! -f "$keys/updater.key" ]; then
    rm -f "$keys/updater.pub"
    minisign -G -W -p "$keys/updater.pub" -s "$keys/updater.key" >/dev/null || fail_setup "cannot make a test key"
fi
pubkey=$(base64 -w0 "$keys/updater.pub")

# The program embeds the front-end export; the journeys also publish patches made from it.
. "$root/scripts/layers/export.sh"
ensure_export "$root" || fail_setup "the front-end export could not be built"
if [ ! -d "$root/marketplace/node_modules" ]; then
    (cd "$root/marketplace" && npm ci --no-audit --no-fund --loglevel=error) || fail_setup "npm ci failed in marketplace"
fi

if ! cmake -S "$root/shell" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELTO_BUILD_DESKTOP=ON -DQUELTO_BUILD_TESTS=OFF \
    -DQUELTO_UPDATER_PUBKEY="$pubkey" -DQUELTO_NEXT_VERSION="$next_version" \
    -DQUELTO_UPDATER_ENDPOINT="http://127.0.0.1:$port/downloads/voska/latest.json" >"$build.configure.log" 2>&1; then
    cat "$build.configure.log"
    fail_setup "configure failed"
fi
if ! cmake --build "$build" -j2 --target quelto-voska quelto-voska-next >"$build.build.log" 2>&1; then
    grep -E -A5 'error' "$build.build.log" | head -n 60
    fail_setup "build failed (log: $build.build.log)"
fi
cc -O2 -o "$build/xclose" "$root/e2e/desktop/tools/xclose.c" -lX11 || fail_setup "cannot build the close-request helper"
# shellcheck disable=SC2046
cc -O2 -o "$build/notifyd" "$root/e2e/desktop/tools/notifyd.c" $(pkg-config --cflags --libs gio-2.0) ||
    fail_setup "cannot build the notification service stand-in"
# shellcheck disable=SC2046
cc -O2 -o "$build/clipread" "$root/e2e/desktop/tools/clipread.c" $(pkg-config --cflags --libs gtk+-3.0) ||
    fail_setup "cannot build the clipboard reader"

export QUELTO_DESKTOP_BIN="$build/app/quelto-voska"
export QUELTO_E2E_XCLOSE="$build/xclose"
export QUELTO_E2E_CLIPREAD="$build/clipread"
export QUELTO_E2E_NOTIFYD="$build/notifyd"
export QUELTO_E2E_UPDATER_PORT=$port
export QUELTO_DESKTOP_NEXT_BIN="$build/app/quelto-voska-next"
export QUELTO_E2E_NEXT_VERSION=$next_version
export QUELTO_E2E_MINISIGN_KEY="$keys/updater.key"
export QUELTO_E2E_MINISIGN_PUB="$keys/updater.pub"
export QUELTO_E2E_ARTIFACTS="$logs/desktop"
export QUELTO_E2E_PIDFILE="$pidfile"
export NO_COLOR=1

cd "$root"
# QUELTO_DESKTOP_TESTS narrows the run to some files while working on them (default: all).
# A session bus of the run's own, gone when the run ends (otherwise GLib starts one per program that outlives
# it); no accessibility bridge, whose bus launcher would outlive the programs too.
export NO_AT_BRIDGE=1
# shellcheck disable=SC2086
dbus-run-session -- node --test --test-concurrency=1 --test-reporter=tap ${QUELTO_DESKTOP_TESTS:-e2e/desktop/*.test.mjs} 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
. "$root/scripts/layers/node-test-summary.sh"
node_test_summary "$out" "$rc"
