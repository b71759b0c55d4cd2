#!/usr/bin/env bash
# The shell's core built for Windows (MinGW-w64) and its tests run under Wine: the core's unit tests, its
# Windows branches (windows_files_test.cpp) and quelto-shellctl answering as the Windows program would.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out="$root/build/windows"
say() { printf '[windows] %s\n' "$*"; }
fail_layer() { echo "windows: $1"; echo "0 passed, 1 failed"; exit 1; }

start=$(date +%s)
"$root/scripts/windows/build.sh" || fail_layer "build failed (logs: $out/logs)"
say "cross build: $(( $(date +%s) - start ))s"

# A private Wine prefix under the build folder; no display is needed for console programs.
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
winpath() { printf 'Z:%s' "${1//\//\\}"; }
if [ ! -f "$WINEPREFIX/.quelto-ready" ]; then
    t=$(date +%s)
    rm -rf "$WINEPREFIX"
    wineboot -i >"$out/logs/wineboot.log" 2>&1
    wineserver -w
    # The temporary folder on drive Z: (the build machine's files), where the tests' minisign can reach it, and
    # the roaming application-data folder in a profile whose user name has Turkish letters.
    mkdir -p "$out/tmp" "$out/profile/Çağrı Işıkgöz/AppData/Roaming"
    wine reg add 'HKCU\Environment' /v TEMP /d "$(winpath "$out/tmp")" /f >/dev/null 2>&1 &&
    wine reg add 'HKCU\Environment' /v TMP /d "$(winpath "$out/tmp")" /f >/dev/null 2>&1 &&
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' /v AppData \
        /d "$(winpath "$out/profile/Çağrı Işıkgöz/AppData/Roaming")" /f >/dev/null 2>&1 ||
        fail_layer "could not set up the Wine prefix"
    wineserver -w
    touch "$WINEPREFIX/.quelto-ready"
    say "Wine prefix made in $(( $(date +%s) - t ))s"
fi
export QUELTO_EXPECTED_APPDATA
QUELTO_EXPECTED_APPDATA=$(winpath "$out/profile/Çağrı Işıkgöz/AppData/Roaming")

pass=0
fail=0
log="$out/logs/core-tests.log"
t=$(date +%s)
# WindowsChild is the second process of the two-process tests, started by them.
(cd "$out/tmp" && wine "$out/cross/tests/quelto_core_tests.exe" --gtest_filter='-WindowsChild.*') >"$log" 2>&1
# The summary's lines (the second processes print their own headers, which are left out).
grep -E '^\[  FAILED  \] [A-Za-z][^ ]*$|^\[  PASSED  \]|^\[==========\] [0-9]+ tests? from' "$log"
p=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$log" | tail -1)
f=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p' "$log" | tail -1)
if [ -z "$p" ]; then
    tail -n 30 "$log"
    say "the unit tests did not finish (log: $log)"
    fail=$((fail + 1))
else
    pass=$((pass + p)); fail=$((fail + ${f:-0}))
fi
say "unit tests under Wine: $(( $(date +%s) - t ))s"

# quelto-shellctl as the Windows program: its platform, and the entry page from the embedded front end.
answers=$(printf '%s\n' '{"invoke":"app_platform"}' '{"request":"queltoui://localhost/"}' |
    wine "$out/cross/tests/quelto-shellctl-test.exe" 2>&1 | tr -d '\r')
index_sha=$(sha256sum "$root/shell/tests/data/fixture-export/index.html" | cut -d' ' -f1)
check() {
    if grep -qF -- "$2" <<<"$answers"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAILED shellctl: $1"; fi
}
check "app_platform answers windows" '{"ok":"windows"}'
check "the entry page is served" "\"status\":200"
check "the entry page's bytes" "\"sha256\":\"$index_sha\""
[ "$fail" -eq 0 ] || printf '%s\n' "$answers" | head -n 5

say "layer: $(( $(date +%s) - start ))s"
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
