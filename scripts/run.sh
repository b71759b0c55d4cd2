#!/usr/bin/env bash
# Sets up, builds and runs the desktop program against the local marketplace with demo data.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
cmake -S shell -B build/shell -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/shell -j"$(nproc)"
echo "[run] built build/shell. The desktop window, the front end and the local marketplace are not built yet."
echo "[run] meanwhile the shell core can be driven headless: echo '{\"invoke\":\"app_version\"}' | build/shell/tools/quelto-shellctl"
