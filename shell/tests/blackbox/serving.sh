#!/usr/bin/env bash
# Serves the fixture export and a signed patch through quelto-shellctl request lines: status, body
# digest, Content-Type, Cache-Control and the content policy for every route shape.
set -u
shellctl="$1"
fx="${QUELTO_FIXTURE_EXPORT:?}"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib_patch.bash"
export QUELTO_TEST_UPDATER_PUBKEY=""  # no key, whatever the build sets

# expect <answer line> <status> <body digest> <Content-Type> <policy: yes|no> <what>
expect() {
    local got="$1"
    [ "$(jq -r .status <<<"$got")" = "$2" ] || fail "$6: status $(jq -r .status <<<"$got")"
    [ "$(jq -r .sha256 <<<"$got")" = "$3" ] || fail "$6: body digest"
    [ "$(jq -r '.headers["Content-Type"]' <<<"$got")" = "$4" ] || fail "$6: type $(jq -r '.headers["Content-Type"]' <<<"$got")"
    [ "$(jq -r '.headers["Cache-Control"]' <<<"$got")" = "no-store" ] || fail "$6: Cache-Control"
    local has=no
    [ "$(jq -r '.headers | has("Content-Security-Policy")' <<<"$got")" = true ] && has=yes
    [ "$has" = "$5" ] || fail "$6: policy header $has"
}

# One process per table: each line is a request, answered in order.
routes=(
    "queltoui://localhost/|index.html|text/html|yes"
    "queltoui://localhost|index.html|text/html|yes"
    "queltoui://localhost/index.html?x=1|index.html|text/html|yes"
    "queltoui://localhost//index.html|index.html|text/html|yes"
    "queltoui://localhost/home|home.html|text/html|yes"
    "queltoui://localhost/home/|home.html|text/html|yes"
    "queltoui://localhost/siparisler|index.html|text/html|yes"
    "queltoui://localhost/_next/static/chunks/main.js|_next/static/chunks/main.js|text/javascript|no"
    "queltoui://localhost/_next/static/css/app.css?v=3|_next/static/css/app.css|text/css|no"
    "queltoui://localhost/fonts/inter-latin.woff2|fonts/inter-latin.woff2|font/woff2|no"
    "queltoui://localhost/logo.png|logo.png|image/png|no"
    "queltoui://localhost/media/a%20b.txt|media/a b.txt|text/plain|no"
)
input=""
for r in "${routes[@]}"; do input+="{\"request\":\"${r%%|*}\"}"$'\n'; done
mapfile -t answers < <(printf '%s' "$input" | "$shellctl")
for i in "${!routes[@]}"; do
    IFS='|' read -r uri file type policy <<<"${routes[$i]}"
    expect "${answers[$i]:-}" 200 "$(digest "$fx/$file")" "$type" "$policy" "embedded $uri"
done
entry_policy=$(jq -r '.headers["Content-Security-Policy"]' <<<"${answers[0]}")
[ "$(jq -r '.headers["Content-Security-Policy"]' <<<"${answers[4]}")" = "$entry_policy" ] || fail "home carries the entry page's policy"
grep -q "script-src 'self' 'sha256-" <<<"$entry_policy" || fail "hash sources in script-src: $entry_policy"

# A confirmed patch: index.html, a script and an image with an upper-case extension.
make_key "$tmp"
mkdir -p "$tmp/files" "$XDG_DATA_HOME/com.quelto.desktop.voska/ui/objects"
ui="$XDG_DATA_HOME/com.quelto.desktop.voska/ui"
printf '<!DOCTYPE html><p>patched</p>' >"$tmp/files/index.html"
printf 'console.log("patched")' >"$tmp/files/app.js"
printf 'PNG-ish' >"$tmp/files/logo.PNG"
for f in index.html app.js logo.PNG; do cp "$tmp/files/$f" "$ui/objects/$(digest "$tmp/files/$f")"; done
manifest "$(printf 'b%.0s' $(seq 64))" index.html="$tmp/files/index.html" app.js="$tmp/files/app.js" \
    logo.PNG="$tmp/files/logo.PNG" >"$ui/active.json"
sign "$tmp" "$ui/active.json" >"$ui/active.sig"

mapfile -t answers < <(printf '%s\n' '{"request":"queltoui://localhost/"}' '{"request":"queltoui://localhost/app.js?x=1"}' \
    '{"request":"queltoui://localhost/logo.PNG"}' '{"request":"queltoui://localhost/home"}' | "$shellctl")
expect "${answers[0]:-}" 200 "$(digest "$tmp/files/index.html")" "text/html; charset=utf-8" yes "patch /"
[ "$(jq -r '.headers["Content-Security-Policy"]' <<<"${answers[0]}")" = "$entry_policy" ] || fail "patch HTML carries the embedded entry page's policy"
expect "${answers[1]:-}" 200 "$(digest "$tmp/files/app.js")" "text/javascript; charset=utf-8" no "patch script"
expect "${answers[2]:-}" 200 "$(digest "$tmp/files/logo.PNG")" "image/png" no "patch upper-case extension"
expect "${answers[3]:-}" 200 "$(digest "$fx/home.html")" "text/html" yes "not in the patch: embedded"

# The patch's index.html altered on disk: the embedded entry page is served, the object stays.
object="$ui/objects/$(digest "$tmp/files/index.html")"
printf '<p>tampered</p>' >"$object"
got=$(printf '%s\n' '{"request":"queltoui://localhost/index.html"}' | "$shellctl")
expect "$got" 200 "$(digest "$fx/index.html")" "text/html" yes "tampered object"
[ -f "$object" ] || fail "the tampered object was removed"

# Without the key the stored patch is neither served nor deleted.
got=$(export QUELTO_TEST_UPDATER_PUBKEY=""; printf '%s\n' '{"request":"queltoui://localhost/app.js"}' | "$shellctl")
expect "$got" 200 "$(digest "$fx/index.html")" "text/html" yes "no key"
[ -f "$ui/active.json" ] || fail "active.json deleted without a key"

[ "$fails" -eq 0 ] && echo "serving: all passed"
exit "$fails"
