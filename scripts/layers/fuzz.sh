#!/usr/bin/env bash
# The shell's fuzz targets, a few seconds each over their committed corpora (scripts/fuzz.sh).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
exec "$root/scripts/fuzz.sh"
