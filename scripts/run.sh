#!/usr/bin/env bash
# Sets up, builds and runs the desktop program against the local marketplace with demo data.
# Without a display it says so; run it as `xvfb-run -a ./scripts/run.sh` to try it headless.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
say() { printf '[run] %s\n' "$*"; }

"$root/scripts/setup.sh"

# The front end: rebuilt only when a source file is newer than the last export.
if [ ! -f renderer/out/index.html ] || \
   [ -n "$(find renderer -path renderer/node_modules -prune -o -path renderer/out -prune -o -path renderer/.next -prune \
           -o -type f -newer renderer/out/index.html -print -quit)" ]; then
    say "building the front end"
    (cd renderer && NEXT_TELEMETRY_DISABLED=1 npm run build --silent)
fi

# The desktop program, embedding that export.
say "building the desktop program"
cmake -S shell -B build/app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELTO_BUILD_TESTS=OFF >/dev/null
cmake --build build/app -j"$(nproc)" --target quelto-voska >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    say "there is no display here, so the desktop window cannot open."
    say "run it under a virtual display instead:  xvfb-run -a ./scripts/run.sh"
    exit 1
fi

# The local marketplace with demo data, kept between runs in marketplace/data.
port="${MARKETPLACE_PORT:-4010}"
say "starting the local marketplace on http://127.0.0.1:$port (demo accounts: see README)"
# Started directly (what `npm start` runs), so stopping this process stops the server.
(cd marketplace && MARKETPLACE_PORT="$port" MARKETPLACE_SEED=1 exec node --import tsx src/main.ts) &
market=$!
trap 'kill "$market" 2>/dev/null || true; wait "$market" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
    curl -fsS "http://127.0.0.1:$port/api/health" >/dev/null 2>&1 && break
    kill -0 "$market" 2>/dev/null || { say "the marketplace did not start"; exit 1; }
    sleep 0.2
done

say "opening the desktop program (close it from the tray icon's \"Çıkış\")"
NEXT_PUBLIC_API_BASE_URL="http://127.0.0.1:$port" NEXT_PUBLIC_SOCKET_URL="http://127.0.0.1:$port" \
    NEXT_PUBLIC_OPEN_FOOD_FACTS_URL="http://127.0.0.1:$port" \
    build/app/app/quelto-voska
