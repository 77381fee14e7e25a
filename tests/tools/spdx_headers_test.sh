#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# tools/spdx-headers on a small checkout of its own: each kind of file gets
# the two lines in its own comment form, after a shebang, an XML
# declaration or a doctype; a file .reuse/dep5 names, or one that has the
# lines, is left as it was; a second run changes nothing; a kind it knows
# no comment for fails the run, named; --check fails while a file lacks
# them. Then, with reuse installed, reuse lint passes on the result.
set -uo pipefail
source "$(dirname "$0")/../e2e/skip_lib.sh"
require_tools git python3
tool=$(cd "$(dirname "$0")/../.." && pwd)/tools/spdx-headers
work=$(mktemp -d "${TMPDIR:-/tmp}/flyby-spdx.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The fixture's licence lines are the fixture's, not this file's.
# REUSE-IgnoreStart
mkdir "$work/tree" && cd "$work/tree" && git init -q . || exit 1
mkdir -p src man .reuse LICENSES
printf '#!/bin/sh\necho hi\n' >run.sh
printf 'int main() {}\n' >src/a.cpp
printf '<?xml version="1.0"?>\n<a/>\n' >b.xml
printf '<!doctype html>\n<p>\n' >c.html
printf '.TH A 1\n' >man/a.1.in
printf '# Title\n' >d.md
printf '{}\n' >e.json
printf '// SPDX-FileCopyrightText: 2026 Ann Example\n// SPDX-License-Identifier: MIT\nint kept;\n' >kept.cpp
printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\nUpstream-Name: fixture\n\nFiles: *.json\nCopyright: 2027 The flyby developers\nLicense: MIT\n' >.reuse/dep5
cp "$(dirname "$tool")/../LICENSES/MIT.txt" LICENSES/
printf 'data\n' >f.weird
git add -A

# file | its first lines after the run
expected() {
  local holder="SPDX-FileCopyrightText: 2027 The flyby developers" licence="SPDX-License-Identifier: MIT"
  cat <<TABLE
run.sh|#!/bin/sh # $holder # $licence echo hi
src/a.cpp|// $holder // $licence int main() {}
b.xml|<?xml version="1.0"?> <!-- $holder --> <!-- $licence --> <a/>
c.html|<!doctype html> <!-- $holder --> <!-- $licence --> <p>
man/a.1.in|.\\" $holder .\\" $licence .TH A 1
d.md|<!-- $holder --> <!-- $licence --> # Title
e.json|{}
kept.cpp|// SPDX-FileCopyrightText: 2026 Ann Example // $licence int kept;
TABLE
}

# REUSE-IgnoreEnd

"$tool" >"$work/out" 2>"$work/err" && fail "a file of no known kind did not fail the run"
grep -q "^f.weird: no comment form known" "$work/err" || fail "the unknown file is not named: $(cat "$work/err")"
[ "$(cat src/a.cpp)" = "int main() {}" ] || fail "the failed run changed a file"
git rm -q --cached f.weird && rm f.weird
"$tool" --check >/dev/null && fail "--check passes while files lack the lines"
"$tool" >"$work/out" 2>"$work/err" || fail "the run failed: $(cat "$work/err")"
while IFS='|' read -r file want; do
  lines=$(grep -o ' ' <<<"$want" | wc -l)
  got=$(head -n 6 "$file" | tr '\n' ' ' | cut -d ' ' -f "1-$((lines + 1))")
  [ "$got" = "$want" ] || fail "$file begins: '$got', want '$want'"
done < <(expected)
tar -cf "$work/first.tar" --sort=name --mtime=@0 run.sh src man b.xml c.html d.md e.json kept.cpp
"$tool" >"$work/second" || fail "the second run failed"
[ ! -s "$work/second" ] || fail "the second run changed: $(cat "$work/second")"
tar -cf "$work/again.tar" --sort=name --mtime=@0 run.sh src man b.xml c.html d.md e.json kept.cpp
cmp -s "$work/first.tar" "$work/again.tar" || fail "the second run changed the files"
"$tool" --check >/dev/null || fail "--check fails after the run"
if command -v reuse >/dev/null; then
  reuse lint >"$work/lint" 2>&1 || fail "reuse lint after the run: $(tail -n 20 "$work/lint")"
fi
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "spdx-headers: all checks passed"
