#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# `cpack -G DEB`: Debian's own checker finds nothing in the package; its
# control fields, file list and time stamps; then the package unpacked into
# a temporary root and its programs run from there.
source "$(dirname "$0")/packaging_lib.sh"
source "$(dirname "$0")/hardening_lib.sh"
require_tools "${tree_tools[@]}" cpack dpkg-deb dpkg-shlibdeps lintian readelf

# Without SOURCE_DATE_EPOCH, as a user runs it: the time stamps are the
# last commit's.
if ! env -u SOURCE_DATE_EPOCH cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB failed"
  finish
fi
debs=("$work"/package/*.deb)
{ [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ]; } || { fail "cpack made ${debs[*]}"; finish; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "flyby_${version}_$arch.deb" ] || fail "the package is named $(basename "$deb")"

# lintian: no error and no warning, and none of the hardening or stripping
# hints it shows only when pedantic.
lintian --pedantic --info "$deb" >"$work/lintian" 2>"$work/lintian.err" || fail "lintian failed"
grep -v "^running with root privileges" "$work/lintian.err" >&2
echo "lintian --pedantic --info: $(wc -l <"$work/lintian") line(s)"
cat "$work/lintian"
grep -E "^[EW]: " "$work/lintian" >/dev/null && fail "lintian reports errors or warnings"
grep -E "hardening-no-|binary-has-unneeded-section" "$work/lintian" >/dev/null &&
  fail "lintian sees a program built without Debian's hardening or with a stray section"

if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 &&
  [ "$(realpath "$(git -C "$source_dir" rev-parse --show-toplevel)")" = "$(realpath "$source_dir")" ]; then
  commit_time=$(git -C "$source_dir" log -1 --format=%ct)
  stamps=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --utc | awk '{ print $4 " " $5 }' | sort -u)
  [ "$stamps" = "$(date -u -d "@$commit_time" '+%F %T')" ] ||
    fail "the package's time stamps are not the last commit's ($(date -u -d "@$commit_time" '+%F %T')): $stamps"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = flyby ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
[ "$(field Suggests)" = xscreensaver ] || fail "Suggests: $(field Suggests)"
[ -z "$(field Homepage)" ] || fail "a Homepage, though flyby has none: $(field Homepage)"
grep -Fxq "FLYBY_PACKAGE_CONTACT:STRING=$(field Maintainer)" "$build/CMakeCache.txt" ||
  fail "the Maintainer is not FLYBY_PACKAGE_CONTACT: $(field Maintainer)"
summary=$(field Description | head -n 1)
{ [ -n "$summary" ] && [ "${#summary}" -le 80 ]; } || fail "the description's summary line: '$summary'"
# The font by name, the libraries as dpkg-shlibdeps found them.
depends=$(field Depends)
for want in unifont 'libsdl2-[^ ,]*' 'libgif[^ ,]*' 'libpng[^ ,]*' 'libtinfo[^ ,]*' libc6; do
  grep -Eq "(^|, )$want( \(|,|$)" <<<"$depends" || fail "Depends lacks $want: $depends"
done

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' >"$work/got"
same_files "the package" "$work/got"
dpkg-deb -c "$deb" | awk '{ print $2 }' | grep -vqx root/root && fail "files not owned by root in the package"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
check_hardening "$work"/root/usr/bin/flyby{,-record} "$work/root/usr/libexec/xscreensaver/flyby-saver"
check_tree "$work/root/usr"
finish
