#!/usr/bin/env bash
# A fake activation, then two runs without a confirmation: the first serves the patch and counts the
# start, the second withdraws and blocks it and serves the embedded front end.
set -u
shellctl="$1"
fx="${QUELTO_FIXTURE_EXPORT:?}"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib_patch.bash"

make_key "$tmp"
hash=$(printf 'c%.0s' $(seq 64))
stage_patch "$hash" 0

served() { printf '%s\n' '{"request":"queltoui://localhost/"}' | "$shellctl" | jq -r .sha256; }

[ "$(served)" = "$(digest "$tmp/index.html")" ] || fail "first start serves the patch"
[ "$(cat "$ui/pending")" = "$hash:1" ] || fail "first start rewrites the count: $(cat "$ui/pending")"

[ "$(served)" = "$(digest "$fx/index.html")" ] || fail "second start serves the embedded front end"
[ "$(cat "$ui/blocked.json" 2>/dev/null)" = "[\"$hash\"]" ] || fail "blocked list: $(cat "$ui/blocked.json" 2>/dev/null)"
for f in active.json active.sig pending; do [ -e "$ui/$f" ] && fail "$f left behind"; done
[ -f "$ui/objects/$(digest "$tmp/index.html")" ] || fail "objects are kept"

# Garbage in every store file never stops the program.
printf '\xff\xfe' >"$ui/pending"; printf '[[[' >"$ui/blocked.json"; ln -s /dev/zero "$ui/active.json"
printf 'x' >"$ui/active.sig"
[ "$(served)" = "$(digest "$fx/index.html")" ] || fail "hostile store files"

[ "$fails" -eq 0 ] && echo "crash guard: all passed"
exit "$fails"
