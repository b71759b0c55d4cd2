# Shared by the black-box scripts that need a signed patch: sourced, not run.
# Makes a Minisign key at test time and exports it for the test build of quelto-shellctl.

# Each script runs in a fresh data directory, removed on exit, and counts its failures.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/data"
ui="$XDG_DATA_HOME/com.quelto.desktop.voska/ui"
fails=0
fail() { printf 'FAIL %s\n' "$*"; fails=$((fails + 1)); }

make_key() {  # make_key <dir>
    minisign -G -W -f -p "$1/key.pub" -s "$1/key.sec" >/dev/null 2>&1 || { echo "minisign -G failed"; exit 1; }
    QUELTO_TEST_UPDATER_PUBKEY=$(base64 -w0 <"$1/key.pub")
    export QUELTO_TEST_UPDATER_PUBKEY
}
sign() {  # sign <key dir> <file>: prints the Base64 of the signature file
    minisign -S -s "$1/key.sec" -m "$2" -x "$2.minisig" -t "test" >/dev/null 2>&1 || { echo "minisign -S failed"; exit 1; }
    base64 -w0 <"$2.minisig"
}
digest() { sha256sum "$1" | cut -d' ' -f1; }
# manifest <hash> <path>=<file>...: a manifest text listing those files
manifest() {
    local hash="$1"; shift
    local files='{}'
    for pair in "$@"; do
        local path="${pair%%=*}" file="${pair#*=}"
        files=$(jq -c --arg p "$path" --arg d "$(digest "$file")" --argjson s "$(stat -c %s "$file")" \
            '. + {($p): {sha256: $d, size: $s}}' <<<"$files")
    done
    jq -c -n --arg h "$hash" --argjson f "$files" \
        '{schema: 1, nativeVersion: "1.0.11", frontendHash: $h, objectsBaseUrl: "http://127.0.0.1:3000/o", files: $f}'
}

# stage_patch <hash> <marker count>: an activated patch serving "<p>patch</p>" as index.html, as activation
# leaves it (objects, signed active.json, pending "<hash>:<count>"). Sets patch_html to the page's file.
stage_patch() {
    mkdir -p "$ui/objects"
    patch_html="$tmp/index.html"
    printf '<p>patch</p>' >"$patch_html"
    cp "$patch_html" "$ui/objects/$(digest "$patch_html")"
    manifest "$1" index.html="$patch_html" >"$ui/active.json"
    sign "$tmp" "$ui/active.json" >"$ui/active.sig"
    printf '%s:%s' "$1" "$2" >"$ui/pending"
}
