#!/usr/bin/env bash
# Drives quelto-shellctl as a script would: the shell's own commands, their errors, malformed lines.
set -u
shellctl="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME="$tmp/data" QUELTO_SHELLCTL_LAUNCH_LOG="$tmp/launched"

fails=0
check() {  # check <input line> <expected output line>
    local got
    got=$(printf '%s\n' "$1" | "$shellctl" 2>"$tmp/stderr")
    if [ "$got" != "$2" ]; then
        printf 'FAIL\n  input:    %s\n  expected: %s\n  got:      %s\n' "$1" "$2" "$got"
        fails=$((fails + 1))
    fi
}

check '{"invoke":"app_version"}' '{"ok":"1.0.11"}'
check '{"invoke":"app_platform","args":{}}' '{"ok":"linux"}'
check '{"invoke":"APP_VERSION"}' '{"error":"Command APP_VERSION not found"}'
check '{"invoke":"auth_set","args":{}}' '{"error":"invalid args `payload` for command `auth_set`: command auth_set missing required key payload"}'
check '{"invoke":"window|set_title","args":{"title":"x"}}' '{"error":"Command window|set_title not allowed by ACL"}'
check '{"invoke":"updater|check"}' '{"error":"Command updater|check not found"}'
check '{"invoke":"shell_open_external","args":{"url":"javascript:alert(1)"}}' '{"ok":{"ok":false}}'
check '{"invoke":"shell_open_external","args":{"url":"http://localhost:3000/x"}}' '{"ok":{"ok":true}}'

# Bad lines get an error line and the runner goes on with the next one.
got=$(printf '%s\n' 'not json' '[1,2]' '{"invoke":5}' '{"nothing":1}' "$(printf '[%.0s' $(seq 1 5000))" \
    '{"invoke":"auth_get"}' | "$shellctl")
lines=$(wc -l <<<"$got")
last=$(tail -1 <<<"$got")
if [ "$lines" -ne 6 ] || [ "$last" != '{"ok":null}' ] || [ "$(grep -c '^{"error":' <<<"$got")" -ne 5 ]; then
    printf 'FAIL malformed lines:\n%s\n' "$got"
    fails=$((fails + 1))
fi

# Huge strings are answered, not choked on.
big=$(head -c 8000000 /dev/zero | tr '\0' 'a')
check "{\"invoke\":\"shell_open_external\",\"args\":{\"url\":\"https://$big\"}}" '{"ok":{"ok":false}}'
check "{\"invoke\":\"auth_set\",\"args\":{\"payload\":{\"user\":{\"_id\":\"u\",\"name\":\"n\",\"email\":\"e\",\"role\":\"vendor\"},\"token\":\"$big\"}}}" '{"ok":{"ok":false}}'

# The session lives as long as the process: set and get in one run, gone in the next.
payload='{"user":{"_id":"u1","name":"A","email":"a@b.c","role":"vendor"},"token":"t"}'
got=$(printf '%s\n' "{\"invoke\":\"auth_set\",\"args\":{\"payload\":$payload}}" '{"invoke":"auth_get"}' | "$shellctl")
want='{"ok":{"ok":true}}
{"ok":{"user":{"_id":"u1","name":"A","email":"a@b.c","phone":null,"role":"vendor","extraRoles":null,"isActive":true,"avatar":null,"createdAt":""},"token":"t","refreshToken":null}}'
[ "$got" = "$want" ] || { printf 'FAIL session in one run:\n%s\n' "$got"; fails=$((fails + 1)); }
check '{"invoke":"auth_get"}' '{"ok":null}'

# Accepted links are recorded exactly as received.
if [ "$(cat "$tmp/launched")" != "http://localhost:3000/x" ]; then
    printf 'FAIL launch log: %s\n' "$(cat "$tmp/launched")"
    fails=$((fails + 1))
fi

[ "$fails" -eq 0 ] && echo "commands: all passed"
exit "$fails"
