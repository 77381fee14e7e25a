#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The same source packaged twice gives the same .deb, byte for byte: two
# copies of the source tree in folders of different names and depths, each
# configured, built and packaged under another umask, time zone and locale,
# with the same SOURCE_DATE_EPOCH. Only what the package holds is built.
source "$(dirname "$0")/packaging_lib.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps
jobs=${FLYBY_REPRODUCIBLE_JOBS:-4}

# The source as it is now: the files git knows of (untracked ones too, but
# not those it ignores), else every file but the build trees.
copy_source() {
  mkdir -p "$1"
  if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    # shellcheck disable=SC2016 # expanded by the inner sh
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
      xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
      tar --null -T - -cf -) | tar -xf - -C "$1"
  else
    (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$1"
  fi
}

epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) || epoch=1700000000

# package DIR UMASK TZ LOCALE: the source copied into DIR, built in
# DIR/build, packaged into DIR/package.
package() {
  local dir=$1
  mkdir -p "$(dirname "$dir")"
  (
    umask "$2"
    export TZ=$3 LC_ALL=$4 SOURCE_DATE_EPOCH=$epoch
    copy_source "$dir" &&
      cmake -S "$dir" -B "$dir/build" -DBUILD_TESTING=OFF -DFLYBY_BENCH=OFF &&
      cmake --build "$dir/build" -j"$jobs" &&
      cpack -G DEB --config "$dir/build/CPackConfig.cmake" -B "$dir/package"
  ) >"$dir.log" 2>&1 || { fail "building and packaging in $dir: $(tail -n 5 "$dir.log")"; return; }
}

first=$work/flyby
second=$work/elsewhere/a-longer-folder-name/flyby-$version
package "$first" 022 UTC C.UTF-8 &
package "$second" 077 Pacific/Kiritimati POSIX &
wait

debs=("$first"/package/*.deb "$second"/package/*.deb)
if [ "${#debs[@]}" -ne 2 ] || [ ! -f "${debs[0]}" ] || [ ! -f "${debs[1]}" ]; then
  fail "the two builds made ${debs[*]}"
  finish
fi
sha256sum "${debs[@]}" | sed "s|$work/||"
if ! cmp -s "${debs[0]}" "${debs[1]}"; then
  fail "the two packages differ: $(cmp "${debs[0]}" "${debs[1]}" 2>&1 | sed "s|$work/||g")"
  # Where they differ: the control fields, the file list, each file.
  for i in 0 1; do
    mkdir -p "$work/unpacked$i"
    dpkg-deb -R "${debs[$i]}" "$work/unpacked$i"
    dpkg-deb --fsys-tarfile "${debs[$i]}" | tar -tv --full-time >"$work/list$i"
  done
  diff "$work/list0" "$work/list1" >&2
  diff -r "$work/unpacked0" "$work/unpacked1" >&2
fi
finish
