#!/usr/bin/env bash
# Makes the committed seed corpora again (after a change of an input format): the inputs of the URL tests
# (tests/data/url and the outside-link table) for the URL and navigation targets, and each target's own
# generated seeds (signed with the fuzzers' keys). Findings kept in a corpus ("finding-*") are left alone.
# Usage: shell/fuzz/make_seeds.sh   (after scripts/fuzz.sh has built the targets once)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/fuzz/fuzz"
rm -f "$here"/corpus/*/seed-* "$here"/corpus/*/gen-*

python3 - "$root" <<'PY'
import hashlib, json, pathlib, re, sys
root = pathlib.Path(sys.argv[1])
corpus = root / "shell/fuzz/corpus"
def put(name, data):
    d = corpus / name
    d.mkdir(parents=True, exist_ok=True)
    (d / ("seed-" + hashlib.sha256(data).hexdigest()[:16])).write_bytes(data)
inputs = [c["input"] for c in json.loads((root / "shell/tests/data/url/urltestdata.json").read_text())
          if isinstance(c, dict) and "input" in c and not c.get("base")]
table = (root / "shell/tests/external_links_test.cpp").read_text()
# The test data's short made-up scheme ("non-" and four letters) is seeded as another unknown scheme of the
# same length, "nonstd:"; the longer made-up scheme is kept as it is.
inputs = [re.sub(r"\bnon-[a-z]{4}:", "nonstd:", t).encode("utf-8", "surrogatepass") for t in inputs]
for m in re.findall(r'\{"((?:[^"\\]|\\.)*)", (?:true|false),', table):
    try:  # C++ string escapes; UTF-8 written as is passes through unchanged
        inputs.append(m.encode("utf-8").decode("unicode_escape").encode("latin-1"))
    except (UnicodeError, ValueError):
        pass
for i, data in enumerate(inputs):
    put("url", data)
    put("navigation", bytes([i % 4]) + data)
PY

for exe in "$build"/quelto-fuzz-*; do
    name=$(basename "$exe")
    name=${name#quelto-fuzz-}
    case "$name" in url | navigation) continue ;; esac  # seeded from the tests' inputs above only
    QUELTO_FUZZ_WRITE_SEEDS="$here/corpus/${name//-/_}" "$exe" >/dev/null 2>&1 || true
done
