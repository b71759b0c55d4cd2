#!/usr/bin/env bash
# Installs everything the program and its tests need on a Debian 12 machine.
# Idempotent: a second run only checks and returns quickly.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

say() { printf '[setup] %s\n' "$*"; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# Debian packages, listed per area in scripts/packages/*.txt.
wanted=$(cat scripts/packages/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for p in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    say "installing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Windows build compiles its libraries from Debian's source packages (apt-get source): enable their index.
if [ -f scripts/packages/windows.txt ] && ! apt-cache showsrc libsodium 2>/dev/null | grep -q '^Package:'; then
    say "enabling Debian source packages"
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$codename" "$codename" | as_root tee /etc/apt/sources.list.d/debian-sources.sources >/dev/null
    as_root apt-get update -qq
fi

# Node.js 20 or newer (the marketplace's native SQLite module is built for it).
if ! command -v node >/dev/null 2>&1; then
    say "installing Node.js"
    as_root apt-get install -y -qq nodejs npm >/dev/null
fi
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 20 ]; then
    say "Node.js $(node --version) is too old: version 20 or newer is needed"
    exit 1
fi

# npm modules from the committed lock files; reinstalled only when a lock file changed.
for dir in marketplace renderer e2e tools/publish; do
    [ -f "$dir/package-lock.json" ] || continue
    stamp="$dir/node_modules/.installed-lock.sha256"
    want=$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)
    if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
        say "npm ci in $dir"
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
        echo "$want" > "$stamp"
    fi
done
say "ready"
