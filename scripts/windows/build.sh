#!/usr/bin/env bash
# Cross-builds the shell's core, its unit tests and quelto-shellctl for 64-bit Windows (MinGW-w64) into
# build/windows. Libraries come from Debian source packages, fetched and built once per build folder:
# libidn2 with its own configure, libsodium and Brotli's decoder inside the CMake build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out="$root/build/windows"
jobs=${QUELTO_JOBS:-2}
mkdir -p "$out/sources" "$out/logs"
log() { printf '[windows build] %s\n' "$*"; }

# Debian source packages (deb-src is enabled by scripts/setup.sh).
cd "$out/sources"
for pkg in libsodium brotli libidn2; do
    if ! compgen -G "$pkg-*/" >/dev/null; then
        log "fetching the Debian source of $pkg"
        apt-get source -qq "$pkg" >"$out/logs/source-$pkg.log" 2>&1 || { cat "$out/logs/source-$pkg.log"; exit 1; }
    fi
done

# libidn2 with its bundled Unicode tables (gnulib), static, for the core's host names.
prefix="$out/prefix"
if [ ! -f "$prefix/lib/libidn2.a" ]; then
    log "building libidn2"
    idn=$(compgen -G "$out/sources/libidn2-*/" | head -1)
    # Built outside the source tree; the autotools never run again (their files come generated in the package).
    no_autotools=(ACLOCAL=: AUTOCONF=: AUTOMAKE=: AUTOHEADER=: MAKEINFO=:)
    rm -rf "$out/libidn2-build" && mkdir -p "$out/libidn2-build"
    (cd "$out/libidn2-build" &&
        "$idn/configure" -q --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared --enable-static --disable-doc \
            --disable-nls --disable-dependency-tracking CC=x86_64-w64-mingw32-gcc-posix CFLAGS=-O2 &&
        make -j"$jobs" -C gl "${no_autotools[@]}" && make -j"$jobs" -C unistring "${no_autotools[@]}" &&
        make -j"$jobs" -C lib install "${no_autotools[@]}") \
        >"$out/logs/libidn2.log" 2>&1 || { tail -n 40 "$out/logs/libidn2.log"; exit 1; }
fi

# The asset embedder runs during the build, so it is built for this machine.
cmake -S "$root/shell" -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DQUELTO_BUILD_DESKTOP=OFF -DQUELTO_BUILD_TESTS=OFF \
    >"$out/logs/host.configure.log" 2>&1 || { cat "$out/logs/host.configure.log"; exit 1; }
cmake --build "$out/host" -j"$jobs" --target quelto-embed-assets >"$out/logs/host.build.log" 2>&1 ||
    { tail -n 40 "$out/logs/host.build.log"; exit 1; }

cmake -S "$root/shell" -B "$out/cross" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/shell/cmake/windows/mingw-w64-x86_64.cmake" \
    -DQUELTO_WINDOWS_SOURCES="$out/sources" -DQUELTO_WINDOWS_PREFIX="$prefix" \
    -DQUELTO_HOST_EMBED_ASSETS="$out/host/tools/quelto-embed-assets" \
    >"$out/logs/cross.configure.log" 2>&1 || { cat "$out/logs/cross.configure.log"; exit 1; }
targets=(quelto_core_tests quelto-shellctl-test)
# The shipped quelto-shellctl embeds the real front end; it is built when the export is there.
[ -f "$root/renderer/out/index.html" ] && targets+=(quelto-shellctl)
cmake --build "$out/cross" -j"$jobs" --target "${targets[@]}" >"$out/logs/cross.build.log" 2>&1 ||
    { grep -E -A5 'error|Error' "$out/logs/cross.build.log" | head -n 80; exit 1; }
log "built: ${targets[*]}"
