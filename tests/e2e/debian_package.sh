#!/usr/bin/env bash
# `cpack -G DEB`: the package's control fields and file list, then the
# package unpacked into a temporary root and its programs run from there.
source "$(dirname "$0")/packaging_lib.sh"

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB failed"
  finish
fi
debs=("$work"/package/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { fail "cpack made ${debs[*]}"; finish; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "flyby_${version}_$arch.deb" ] || fail "the package is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = flyby ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
summary=$(field Description | head -n 1)
[ -n "$summary" ] && [ "${#summary}" -le 80 ] || fail "the description's summary line: '$summary'"
# The font by name, the libraries as dpkg-shlibdeps found them.
depends=$(field Depends)
for want in unifont 'libsdl2-[^ ,]*' 'libgif[^ ,]*' 'libpng[^ ,]*' 'libtinfo[^ ,]*' libc6; do
  grep -Eq "(^|, )$want( \(|,|$)" <<<"$depends" || fail "Depends lacks $want: $depends"
done

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' >"$work/got"
same_files "the package" "$work/got"
dpkg-deb -c "$deb" | awk '{ print $2 }' | grep -vqx root/root && fail "files not owned by root in the package"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
check_tree "$work/root/usr"
finish
