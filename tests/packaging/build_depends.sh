#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The example debian/control's Build-Depends is packaging/build-depends,
# the one list tools/setup installs from: the same packages with the same
# build profiles, but for debhelper, which only the Debian build needs,
# and build-essential, which a Debian build implies.
#   build_depends.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/flyby-build-depends.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One "name profile" a line, sorted.
sed 's/#.*//' "$source_dir/packaging/build-depends" | awk 'NF && $1 != "build-essential" { print $1, $2 }' |
  LC_ALL=C sort >"$work/listed"
# The field's continuation lines start with a blank; its items are split
# at commas.
awk '/^Build-Depends:/ { inside = 1; sub(/^Build-Depends:/, ""); print; next }
  inside && /^[ \t]/ { print; next }
  { inside = 0 }' "$source_dir/packaging/debian/control" | tr ',' '\n' |
  sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$' | grep -v '^debhelper-compat ' |
  awk '{ print $1, $2 }' | LC_ALL=C sort >"$work/control"

[ -s "$work/listed" ] || { echo "FAIL: packaging/build-depends lists nothing" >&2; exit 1; }
if ! diff -u "$work/listed" "$work/control" >&2; then
  echo "FAIL: debian/control's Build-Depends is not packaging/build-depends (- the list, + control)" >&2
  exit 1
fi
grep -q '^Build-Depends:.*debhelper-compat (= 13)' "$source_dir/packaging/debian/control" ||
  { echo "FAIL: debian/control does not build with debhelper-compat (= 13)" >&2; exit 1; }
echo "build_depends: debian/control builds with packaging/build-depends"
