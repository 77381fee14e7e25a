#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# `cmake --install` under umask 077 into a DESTDIR that already holds a
# folder of its own: every folder the install makes is rwxr-xr-x and every
# file rw-r--r-- or rwxr-xr-x, and so are the two lists the install writes
# in the build tree; install_folders.txt names exactly the
# folders it made, each before the folders above it, and none that was
# there before, whose mode stays; the README's way of removing (the files,
# then those folders when empty) leaves the tree as it was.
source "$(dirname "$0")/packaging_lib.sh"

root=$work/root
kept=$root/usr/local/share/man
mkdir -p "$kept" && chmod 0750 "$kept"
folders_of() { find "$root" -type d | LC_ALL=C sort; }
folders_of >"$work/before"
# Made afresh, as by a first install.
rm -f "$build/install_manifest.txt" "$build/install_folders.txt"
if ! (umask 077 && DESTDIR=$root cmake --install "$build" --prefix /usr/local) >"$work/install.log" 2>&1; then
  fail "cmake --install under umask 077: $(tail -n 5 "$work/install.log")"
  finish
fi

odd=$(find "$root" -mindepth 1 ! -path "$kept" \
  \( -type d ! -perm 0755 -o -type f ! -perm 0644 ! -perm 0755 \) -printf '%m %P\n')
[ -z "$odd" ] || fail "under umask 077 the install made: $odd"
[ "$(stat -c %a "$kept")" = 750 ] || fail "the install changed the mode of a folder it found: $(stat -c %a "$kept")"

# The lists are for the user who ran the install through sudo to copy.
for list in install_manifest.txt install_folders.txt; do
  [ "$(stat -c %a "$build/$list")" = 644 ] || fail "under umask 077, $list is $(stat -c %a "$build/$list")"
done

# The list names folders as the manifest names files, without DESTDIR.
listed=$build/install_folders.txt
folders_of | LC_ALL=C comm -13 "$work/before" - | sed "s|^$root||" >"$work/made"
diff -u "$work/made" <(LC_ALL=C sort "$listed") >&2 || fail "install_folders.txt is not the folders the install made"
awk '{ for (i = 1; i < NR; i++) if (index($0 "/", seen[i] "/") == 1) bad = bad " " $0 " after " seen[i]; seen[NR] = $0 }
     END { if (bad) { print bad; exit 1 } }' "$listed" >&2 ||
  fail "install_folders.txt names a folder after one above it"

sed "s|^|$root|" "$build/install_manifest.txt" | xargs -d '\n' rm -f --
sed "s|^|$root|" "$listed" | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty --
left=$(find "$root" ! -type d)
[ -z "$left" ] || fail "files left after removing: $left"
folders_of | diff -u "$work/before" - >&2 || fail "removing left other folders than were there before"
finish
