#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The page's LICENSE.txt names every part the build puts in the page, each
# with its licence, and every licence text it points to lies beside it.
# Run with the page's folder.
set -uo pipefail
page=${1:?names the folder of the page}
licence=$page/LICENSE.txt
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ -s "$licence" ] || { echo "FAIL: no $licence" >&2; exit 1; }
# The text as one line: a name may be wrapped.
text=$(tr -s ' \n' '  ' <"$licence")
# part | its licence, as the text names them
while IFS='|' read -r part terms; do
  grep -qF -- "$part" <<<"$text" || fail "LICENSE.txt does not name $part"
  grep -qF -- "$terms" <<<"$text" || fail "LICENSE.txt does not give $part's licence, $terms"
done <<'PARTS'
GNU Unifont's glyphs|GPL-2+
emscripten's runtime|University of Illinois/NCSA
musl libc|MIT licence
libc++ and libc++abi|Apache-2.0 WITH LLVM-exception
compiler-rt|LLVM Exceptions
dlmalloc|CC0-1.0
flyby's own code|MIT licence
PARTS
grep -qF "Permission is hereby granted" <<<"$text" || fail "LICENSE.txt lacks the MIT licence's text"
while IFS= read -r named; do
  [ -s "$page/$named" ] || fail "LICENSE.txt points to $named, which is not beside it"
done < <(grep -Eo '[A-Za-z0-9.-]+\.txt' <<<"$text" | sort -u)
for named in GPL-2.txt Apache-2.0.txt musl-COPYRIGHT.txt; do
  grep -qF "$named" <<<"$text" || fail "LICENSE.txt does not point to $named"
done
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the page's licences: all checks passed"
