#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# tools/release: two releases of the same commit, made under other umasks,
# time zones, locales and git settings, have the same bytes; the tarball
# holds exactly the commit's tracked files under flyby-VERSION/, owned by
# root and stamped with the commit's time; and a commit whose NEWS.md does
# not begin with its version, or whose CMakeLists.txt has none, makes no
# tarball. Skipped outside a git checkout (a release's own tarball).
#   source_release.sh SOURCE_DIR VERSION
set -uo pipefail
# shellcheck source-path=SCRIPTDIR/../e2e
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/skip_lib.sh"
require_tools git xz tar
source_dir=$1
version=$2
[ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ] ||
  skip_test "$source_dir is not a git checkout of its own"
work=$(mktemp -d "${TMPDIR:-/tmp}/flyby-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

release=$source_dir/tools/release
name=flyby-$version
mkdir "$work/one" "$work/two"
(umask 0022 && TZ=UTC LC_ALL=C "$release" --out "$work/one" HEAD) >"$work/one.log" 2>&1 ||
  fail "tools/release: $(cat "$work/one.log")"
(umask 0077 && TZ=Asia/Tokyo LC_ALL=C.UTF-8 GIT_CONFIG_COUNT=2 \
  GIT_CONFIG_KEY_0=tar.umask GIT_CONFIG_VALUE_0=0077 GIT_CONFIG_KEY_1=core.abbrev GIT_CONFIG_VALUE_1=20 \
  "$release" --out "$work/two") >"$work/two.log" 2>&1 || fail "tools/release again: $(cat "$work/two.log")"
tarball=$work/one/$name.tar.xz
[ -f "$tarball" ] || { fail "no $name.tar.xz made"; exit 1; }
cmp "$tarball" "$work/two/$name.tar.xz" || fail "two releases of one commit differ"
[ "$(stat -c %a "$work/two/$name.tar.xz")" = 644 ] || fail "the tarball's mode is $(stat -c %a "$work/two/$name.tar.xz")"
[ -z "$(find "$work/one" "$work/two" -name '.*' -type f)" ] || fail "a temporary file was left beside the tarball"

# Exactly the tracked files, under the one folder.
git -C "$source_dir" ls-tree -r --name-only HEAD | sed "s|^|$name/|" | LC_ALL=C sort >"$work/tracked"
tar -tJf "$tarball" | grep -v '/$' | LC_ALL=C sort >"$work/held"
diff -u "$work/tracked" "$work/held" >&2 || fail "the tarball holds other files than the commit tracks"
tar -tJf "$tarball" | grep -v "^$name/" && fail "members outside $name/"
stamp=$(date -u -d "@$(git -C "$source_dir" log -1 --format=%ct HEAD)" '+%F %T')
tar -tvJf "$tarball" --full-time --utc | awk '{ print $2 " " $4 " " $5 }' | sort -u >"$work/owners"
[ "$(cat "$work/owners")" = "root/root $stamp" ] ||
  fail "members not all root's at the commit's time ($stamp): $(head -n 3 "$work/owners")"

# The version checks, on a repository of two files and the tool.
fixture() {
  rm -rf "$work/repo" && mkdir -p "$work/repo/tools" && cp "$release" "$work/repo/tools/release"
  printf '%s\n' "$1" >"$work/repo/CMakeLists.txt"
  printf '# News\n\n%s\n\n- An item.\n' "$2" >"$work/repo/NEWS.md"
  git -C "$work/repo" init -q && git -C "$work/repo" add -A &&
    git -C "$work/repo" -c user.name=t -c user.email=t@example.invalid commit -qm fixture
}
while IFS='|' read -r project news want; do
  fixture "$project" "$news" || { fail "cannot make the fixture repository"; continue; }
  mkdir -p "$work/out" && rm -f "$work/out"/*
  "$work/repo/tools/release" --out "$work/out" >"$work/fixture.log" 2>&1
  status=$?
  made=$(ls "$work/out")
  if [ "$want" = ok ]; then
    if [ "$status" -ne 0 ] || [ "$made" != flyby-2.1.tar.xz ]; then
      fail "$project / $news: status $status, made '$made'"
    fi
  elif [ "$status" -ne 65 ] || [ -n "$made" ] || ! grep -q "$want" "$work/fixture.log"; then
    fail "$project / $news: status $status, made '$made': $(cat "$work/fixture.log")"
  fi
done <<'CASES'
project(flyby LANGUAGES CXX VERSION 2.1)|## 2.1 (2027-01-01)|ok
project(flyby LANGUAGES CXX VERSION 2.1)|## 2.0 (2026-12-01)|newest entry is '2.0'
project(flyby LANGUAGES CXX)|## 2.1 (2027-01-01)|no project VERSION
CASES
"$release" --out "$work/one" no-such-commit >/dev/null 2>&1
[ $? -eq 65 ] || fail "a commit that does not exist is not refused with 65"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "source_release: all checks passed"
