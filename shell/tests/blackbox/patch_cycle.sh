#!/usr/bin/env bash
# The patch cycle over several runs of quelto-shellctl, as the front end drives it: status, prepare,
# uploads, activate, serving, the crash guard across restarts, confirm and rollback; then release
# control and the update gate.
set -u
shellctl="$1"
fx="${QUELTO_FIXTURE_EXPORT:?}"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib_patch.bash"
run() { "$shellctl"; }  # one run of the program: lines on stdin, answers on stdout
invoke() {  # invoke <command> <args JSON>: one line
    jq -c -n --arg c "$1" --argjson a "$2" '{invoke: $c, args: $a}'
}

make_key "$tmp"
mkdir -p "$tmp/files/_next"
printf '<!DOCTYPE html><p>v2</p>' >"$tmp/files/index.html"
printf 'console.log(2)' >"$tmp/files/app.js"
cp "$tmp/files/index.html" "$tmp/files/copy.html"
hash=$(printf 'd%.0s' $(seq 64))
manifest "$hash" index.html="$tmp/files/index.html" _next/app.js="$tmp/files/app.js" copy.html="$tmp/files/copy.html" >"$tmp/m.json"
sig=$(sign "$tmp" "$tmp/m.json")
margs=$(jq -c -n --rawfile m "$tmp/m.json" --arg s "$sig" '{manifest: $m, signature: $s}')
d_index=$(digest "$tmp/files/index.html")
d_app=$(digest "$tmp/files/app.js")
missing=$(printf '%s\n' "$d_index" "$d_app" | sort | jq -R . | jq -c -s .)
upload() { invoke ui_patch_put_object "$(jq -c -n --arg d "$(digest "$1")" --arg b "$(base64 -w0 <"$1")" '{sha256: $d, data: $b}')"; }

# Run 1: empty store, prepare, uploads, prepare again, activate, served at once.
mapfile -t a < <({
    invoke ui_patch_status '{}'
    invoke ui_patch_prepare "$margs"
    upload "$tmp/files/index.html"
    upload "$tmp/files/app.js"
    invoke ui_patch_prepare "$margs"
    invoke ui_patch_activate "$margs"
    echo '{"request":"queltoui://localhost/"}'
    echo '{"request":"queltoui://localhost/_next/app.js"}'
    invoke ui_patch_status '{}'
} | run)
[ "${a[0]}" = '{"ok":{"nativeVersion":"1.0.11","activeHash":null,"pendingHash":null,"blocked":[],"enabled":true}}' ] || fail "empty status: ${a[0]}"
[ "${a[1]}" = "{\"ok\":{\"frontendHash\":\"$hash\",\"objectsBaseUrl\":\"http://127.0.0.1:3000/o\",\"missing\":$missing,\"reused\":0}}" ] || fail "first prepare: ${a[1]}"
[ "${a[2]}" = '{"ok":true}' ] && [ "${a[3]}" = '{"ok":true}' ] || fail "uploads: ${a[2]} ${a[3]}"
[ "$(jq -c '.ok | [.missing, .reused]' <<<"${a[4]}")" = '[[],2]' ] || fail "second prepare: ${a[4]}"
[ "${a[5]}" = "{\"ok\":{\"applied\":true,\"frontendHash\":\"$hash\"}}" ] || fail "activate: ${a[5]}"
[ "$(jq -r .sha256 <<<"${a[6]}")" = "$d_index" ] || fail "patched index served at once"
[ "$(jq -r '.headers["Content-Type"]' <<<"${a[7]}")" = "text/javascript; charset=utf-8" ] || fail "patched script type"
[ "$(jq -c '.ok | [.activeHash, .pendingHash]' <<<"${a[8]}")" = "[\"$hash\",\"$hash\"]" ] || fail "status after activate: ${a[8]}"

# Run 2 (first start under the patch, no confirm): served, count 1.
mapfile -t a < <({ invoke ui_patch_status '{}'; echo '{"request":"queltoui://localhost/"}'; } | run)
[ "$(jq -r .ok.pendingHash <<<"${a[0]}")" = "$hash" ] || fail "run 2 pending: ${a[0]}"
[ "$(cat "$ui/pending")" = "$hash:1" ] || fail "run 2 count: $(cat "$ui/pending")"
[ "$(jq -r .sha256 <<<"${a[1]}")" = "$d_index" ] || fail "run 2 serves the patch"

# Run 3 (never confirmed): withdrawn and blocked; prepare of the same manifest is refused and logged.
mapfile -t a < <({ invoke ui_patch_status '{}'; echo '{"request":"queltoui://localhost/"}'; invoke ui_patch_prepare "$margs"; invoke ui_patch_activate "$margs"; } | run)
[ "${a[0]}" = "{\"ok\":{\"nativeVersion\":\"1.0.11\",\"activeHash\":null,\"pendingHash\":null,\"blocked\":[\"$hash\"],\"enabled\":true}}" ] || fail "run 3 status: ${a[0]}"
[ "$(jq -r .sha256 <<<"${a[1]}")" = "$(digest "$fx/index.html")" ] || fail "run 3 serves the embedded front end"
[ "${a[2]}" = '{"error":"bu yama daha önce açılışta çökmüştü, tekrar denenmiyor"}' ] || fail "prepare after crash: ${a[2]}"
[ "${a[3]}" = '{"error":"bu yama daha önce açılışta çökmüştü, tekrar denenmiyor"}' ] || fail "activate after crash: ${a[3]}"
grep -qx '\[prepare\] bu yama daha önce açılışta çökmüştü, tekrar denenmiyor' "$ui/last-error.log" || fail "prepare refusal logged"

# A second patch: activate, confirm in the next run, then it survives; rollback withdraws it.
hash2=$(printf 'e%.0s' $(seq 64))
manifest "$hash2" index.html="$tmp/files/index.html" >"$tmp/m2.json"
m2args=$(jq -c -n --rawfile m "$tmp/m2.json" --arg s "$(sign "$tmp" "$tmp/m2.json")" '{manifest: $m, signature: $s}')
mapfile -t a < <(invoke ui_patch_activate "$m2args" | run)
[ "$(jq -r .ok.applied <<<"${a[0]}")" = true ] || fail "second activate: ${a[0]}"
mapfile -t a < <({ invoke ui_patch_confirm '{}'; invoke ui_patch_confirm '{}'; } | run)
[ "${a[*]}" = '{"ok":true} {"ok":false}' ] || fail "confirm: ${a[*]}"
mapfile -t a < <({ invoke ui_patch_status '{}'; invoke ui_patch_rollback '{}'; invoke ui_patch_status '{}'; echo '{"request":"queltoui://localhost/"}'; } | run)
[ "$(jq -c '.ok | [.activeHash, .pendingHash]' <<<"${a[0]}")" = "[\"$hash2\",null]" ] || fail "confirmed patch survives: ${a[0]}"
[ "${a[1]}" = '{"ok":true}' ] || fail "rollback: ${a[1]}"
[ "$(jq -c '.ok | [.activeHash, .pendingHash, .blocked]' <<<"${a[2]}")" = "[null,null,[\"$hash\"]]" ] || fail "after rollback: ${a[2]}"
[ "$(jq -r .sha256 <<<"${a[3]}")" = "$(digest "$fx/index.html")" ] || fail "after rollback: embedded"

# Release control and the gate in one run; a failed apply keeps the record in effect.
printf '{"schema":1,"rolloutPercent":0,"minVersion":"1.0.12","uiPatch":{"enabled":false}}' >"$tmp/rc.json"
rcargs=$(jq -c -n --rawfile c "$tmp/rc.json" --arg s "$(sign "$tmp" "$tmp/rc.json")" '{control: $c, signature: $s}')
printf '{"schema":2}' >"$tmp/rc2.json"
rc2args=$(jq -c -n --rawfile c "$tmp/rc2.json" --arg s "$(sign "$tmp" "$tmp/rc2.json")" '{control: $c, signature: $s}')
mapfile -t a < <({
    echo '{"update_gate":{"current":"1.0.11","offered":"1.0.12"}}'
    invoke release_control_apply "$rcargs"
    invoke release_control_apply "$rc2args"
    echo '{"update_gate":{"current":"1.0.11","offered":"1.0.12"}}'
    echo '{"update_gate":{"current":"1.0.12","offered":"1.0.13"}}'
    echo '{"update_gate":{"current":"1.0.11","offered":"one"}}'
    invoke ui_patch_prepare "$m2args"
} | run)
[ "${a[0]}" = '{"ok":true}' ] || fail "gate without a record: ${a[0]}"
[ "$(jq -c '.ok | [.applied, .rolloutPercent, .uiPatchEnabled, .blocked]' <<<"${a[1]}")" = '[true,0,false,false]' ] || fail "apply: ${a[1]}"
[ "$(jq -r .ok.installBucket <<<"${a[1]}")" -lt 100 ] || fail "bucket range"
[ "${a[2]}" = '{"error":"kontrol şeması desteklenmiyor: 2"}' ] || fail "schema 2: ${a[2]}"
[ "${a[3]}" = '{"ok":true}' ] || fail "minVersion overrides roll-out 0: ${a[3]}"
[ "${a[4]}" = '{"ok":false}' ] || fail "roll-out 0 at the minimum: ${a[4]}"
[ "$(jq -r 'has("error")' <<<"${a[5]}")" = true ] || fail "bad version text: ${a[5]}"
[ "${a[6]}" = '{"error":"UI yaması sunucu tarafından kapatılmış"}' ] || fail "patches switched off: ${a[6]}"
[ "$(cat "$XDG_DATA_HOME/com.quelto.desktop.voska/install-id" | wc -c)" -eq 32 ] || fail "install-id written"

[ "$fails" -eq 0 ] && echo "patch cycle: all passed"
exit "$fails"
