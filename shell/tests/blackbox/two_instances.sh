#!/usr/bin/env bash
# Two instances of the program at once (real processes) must not damage the patch store:
#  - a second start while the first start of a fresh patch is still running is not a failed first start;
#  - concurrent uploads of the same object and concurrent activations never collide on a temporary file.
set -u
shellctl="$1"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib_patch.bash"

make_key "$tmp"
hash=$(printf 'd%.0s' $(seq 64))
stage_patch "$hash" 0
patch_digest=$(digest "$patch_html")

served() { printf '%s\n' '{"request":"queltoui://localhost/"}' | "$shellctl" | jq -r .sha256; }

# The first instance starts (the patch's first start) and keeps running.
mkfifo "$tmp/first.in" "$tmp/first.out"
"$shellctl" <"$tmp/first.in" >"$tmp/first.out" &
first_pid=$!
exec {to_first}>"$tmp/first.in" {from_first}<"$tmp/first.out"
ask_first() { printf '%s\n' "$1" >&"$to_first"; local answer=''; IFS= read -r -t 20 answer <&"$from_first"; printf '%s' "$answer"; }
[ "$(ask_first '{"request":"queltoui://localhost/"}' | jq -r .sha256)" = "$patch_digest" ] || fail "first instance serves the patch"
[ "$(cat "$ui/pending")" = "$hash:1" ] || fail "first instance counts its start: $(cat "$ui/pending")"

# A second instance meanwhile: same patch, nothing blocked, the count untouched.
[ "$(served)" = "$patch_digest" ] || fail "second instance serves the patch the first one is trying"
[ -e "$ui/blocked.json" ] && fail "second instance blocked the patch: $(cat "$ui/blocked.json")"
[ "$(cat "$ui/pending" 2>/dev/null)" = "$hash:1" ] || fail "second instance changed the marker: $(cat "$ui/pending" 2>/dev/null)"

# The first instance's front end confirms; later starts keep the patch.
[ "$(ask_first '{"invoke":"ui_patch_confirm"}')" = '{"ok":true}' ] || fail "confirmation"
exec {to_first}>&- {from_first}<&-
wait "$first_pid"
[ "$(served)" = "$patch_digest" ] || fail "a confirmed patch stays after both instances"

# A first start that dies unconfirmed is still caught by the next start once no instance runs it.
printf '%s:0' "$hash" >"$ui/pending"
[ "$(served)" = "$patch_digest" ] || fail "trial start"
[ "$(served)" != "$patch_digest" ] || fail "an unconfirmed trial is withdrawn at the next start"
[ "$(cat "$ui/blocked.json" 2>/dev/null)" = "[\"$hash\"]" ] || fail "withdrawn patch is blocked"

# Concurrent writers: both instances upload the same 2 MiB object and activate the same patch, many times.
rm -rf "$ui"; mkdir -p "$ui/objects"
head -c 2097152 /dev/urandom >"$tmp/big.bin"
big=$(digest "$tmp/big.bin")
hash2=$(printf 'e%.0s' $(seq 64))
cp "$tmp/index.html" "$ui/objects/$patch_digest"
manifest "$hash2" index.html="$tmp/index.html" big.bin="$tmp/big.bin" >"$tmp/m.json"
sig=$(sign "$tmp" "$tmp/m.json")
put=$(jq -c -n --arg s "$big" --rawfile d <(base64 -w0 "$tmp/big.bin") '{invoke: "ui_patch_put_object", args: {sha256: $s, data: $d}}')
activate=$(jq -c -n --rawfile m "$tmp/m.json" --arg s "$sig" '{invoke: "ui_patch_activate", args: {manifest: $m, signature: $s}}')
printf '%s\n' "$put" >"$tmp/first.jsonl"
for _ in $(seq 12); do printf '%s\n%s\n' "$put" "$activate" >>"$tmp/first.jsonl"; done
"$shellctl" <"$tmp/first.jsonl" >"$tmp/a.out" &
a=$!
"$shellctl" <"$tmp/first.jsonl" >"$tmp/b.out" &
b=$!
wait "$a" "$b"
for out in "$tmp/a.out" "$tmp/b.out"; do
    [ "$(wc -l <"$out")" -eq 25 ] || fail "$(basename "$out"): $(wc -l <"$out") answers"
    bad=$(jq -c 'select(has("error"))' "$out" | head -n 3)
    [ -z "$bad" ] || fail "$(basename "$out") failed writes: $bad"
done
[ "$(digest "$ui/objects/$big")" = "$big" ] || fail "the object is intact"
[ "$(cat "$ui/pending")" = "$hash2:0" ] || fail "the marker is whole: $(cat "$ui/pending")"
cmp -s "$ui/active.json" "$tmp/m.json" || fail "active.json is whole"
leftovers=$(find "$ui" -name '*.part' -o -name '*.tmp')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

[ "$fails" -eq 0 ] && echo "two instances: all passed"
exit "$fails"
