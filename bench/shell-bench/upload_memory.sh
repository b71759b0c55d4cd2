#!/usr/bin/env bash
# Peak memory of one quelto-shellctl run that uploads a single 32 MiB object through
# ui_patch_put_object, next to the payload size. Usage: upload_memory.sh <quelto-shellctl>
set -euo pipefail
shellctl="${1:-build/shell-bench/shell/tools/quelto-shellctl}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
head -c 33554432 /dev/urandom >"$tmp/object"
digest=$(sha256sum "$tmp/object" | cut -d' ' -f1)
{ printf '{"invoke":"ui_patch_put_object","args":{"sha256":"%s","data":"' "$digest"; base64 -w0 <"$tmp/object"; printf '"}}\n'; } >"$tmp/line"
baseline=$( { echo '{"invoke":"app_version"}' | XDG_DATA_HOME="$tmp/data" /usr/bin/time -f '%M' "$shellctl" >/dev/null; } 2>&1 | tail -1)
peak=$( { XDG_DATA_HOME="$tmp/data" /usr/bin/time -f '%M' "$shellctl" <"$tmp/line" >"$tmp/answer"; } 2>&1 | tail -1)
[ "$(cat "$tmp/answer")" = '{"ok":true}' ] || { echo "upload failed: $(head -c 200 "$tmp/answer")"; exit 1; }
cmp -s "$tmp/object" "$tmp/data/com.quelto.desktop.voska/ui/objects/$digest" || { echo "stored bytes differ"; exit 1; }
echo "payload 32768 KiB, line $(( $(stat -c %s "$tmp/line") / 1024 )) KiB"
echo "peak RSS: idle run ${baseline} KiB, upload run ${peak} KiB"
awk -v p="$peak" -v b="$baseline" 'BEGIN { printf "growth over idle: %.2f x payload\n", (p - b) / 32768 }'
