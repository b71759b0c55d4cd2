# Sourced by the layers that need the front-end export (e2e, desktop): `ensure_export <repo root>` builds
# renderer/out when it is missing or older than the front end's sources; returns non-zero when that fails.
ensure_export() {
    local root=$1 stale=0
    if [ ! -f "$root/renderer/out/index.html" ]; then
        stale=1
    elif [ -n "$(cd "$root/renderer" && find pages registry components views lib store i18n styles public -newer out/index.html -type f ! -name env.js ! -name '*.test.*' -print -quit 2>/dev/null)" ]; then
        stale=1
    fi
    [ "$stale" -eq 0 ] && return 0
    echo "--- building the front-end export"
    (cd "$root/renderer" && { [ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error; } && npm run build)
}
