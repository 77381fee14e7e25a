#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# `cpack -G RPM`: rpmlint finds no error; the header names the licence, a
# group, the real summary and description, the packager, the font's files
# and the libraries; the package holds the installed files and owns none of
# the folders every system has; two packagings of the build, in other
# folders, umasks, time zones, locales and seconds, with one
# SOURCE_DATE_EPOCH, give the same bytes, whose build time and file times
# are that epoch; unpacked, its programs run.
source "$(dirname "$0")/skip_lib.sh"
require_tools rpmbuild rpmlint rpm rpm2cpio cpio
source "$(dirname "$0")/packaging_lib.sh"

epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) || epoch=1700000000
# package DIR UMASK TZ LOCALE: the build packaged into DIR.
package() {
  (umask "$2" && export TZ=$3 LC_ALL=$4 SOURCE_DATE_EPOCH=$epoch &&
    cpack -G RPM --config "$build/CPackConfig.cmake" -B "$1") >"$work/cpack.log" 2>&1 ||
    { fail "cpack -G RPM into $1: $(tail -n 5 "$work/cpack.log")"; finish; }
}
started=$(date +%s)
package "$work/one" 022 UTC C.UTF-8
# The second in another second of the clock, so that a build time taken
# from the clock would differ.
seconds_later() { [ "$(date +%s)" -gt "$started" ]; }
for _ in $(seq 50); do seconds_later && break; sleep 0.05; done
package "$work/elsewhere/a-longer-folder-name/two" 077 Pacific/Kiritimati POSIX

arch=$(rpm --eval '%{_arch}')
rpm=$work/one/flyby-$version-1.$arch.rpm
[ -f "$rpm" ] || { fail "cpack made $(cd "$work/one" && echo ./*.rpm)"; finish; }
cmp -s "$rpm" "$work/elsewhere/a-longer-folder-name/two/$(basename "$rpm")" ||
  fail "the two packages differ: $(rpm -qpi "$work"/elsewhere/a-longer-folder-name/two/*.rpm 2>&1 | head -n 15)"

rpmlint -c "$source_dir/packaging/rpmlint.toml" "$rpm" >"$work/rpmlint" 2>&1
cat "$work/rpmlint"
grep -q " E: " "$work/rpmlint" && fail "rpmlint reports errors"
grep -q "0 errors" "$work/rpmlint" || fail "rpmlint did not check the package"

tag() { rpm -qp --queryformat "%{$1}" "$rpm" 2>/dev/null; }
summary=$(sed -n 's/^set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "\(.*\)")$/\1/p' "$source_dir/packaging/deb.cmake")
# name | what the tag must be
while IFS='|' read -r name want; do
  [ "$(tag "$name")" = "$want" ] || fail "$name: '$(tag "$name")', not '$want'"
done <<TAGS
NAME|flyby
VERSION|$version
LICENSE|MIT AND BSD-3-Clause
GROUP|Amusements/Graphics
SUMMARY|${summary^}
BUILDHOST|reproducible
BUILDTIME|$epoch
PREFIXES|(none)
TAGS
tag DESCRIPTION | grep -q "^flyby is a faithful port of a PC-9801 animation" || fail "the description: $(tag DESCRIPTION)"
grep -Fxq "FLYBY_PACKAGE_CONTACT:STRING=$(tag PACKAGER)" "$build/CMakeCache.txt" ||
  fail "the Packager is not FLYBY_PACKAGE_CONTACT: $(tag PACKAGER)"
requires=$(rpm -qpR "$rpm" 2>/dev/null)
for want in /usr/share/unifont/unifont_jp.hex 'libSDL2-2\.0\.so\.0' 'libgif\.so' 'libpng16\.so' 'libtinfo\.so'; do
  grep -Eq "$want" <<<"$requires" || fail "Requires lacks $want: $requires"
done
[ "$(rpm -qp --suggests "$rpm" 2>/dev/null)" = xscreensaver ] || fail "Suggests: $(rpm -qp --suggests "$rpm")"
times=$(rpm -qp --queryformat '[%{FILEMTIMES}\n]' "$rpm" | sort -u)
[ "$times" = "$epoch" ] || fail "the file times are not SOURCE_DATE_EPOCH ($epoch): $(tr '\n' ' ' <<<"$times")"

rpm -qp --queryformat '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" >"$work/listing"
awk '$1 !~ /^d/ { sub("^/usr/", "", $2); print $2 }' "$work/listing" >"$work/got"
same_files "the package" "$work/got"
# Its own folders only: those of the documents, the icon theme's sizes
# and xscreensaver's, which may not be installed, and its private library
# folders.
foreign=$(awk '$1 ~ /^d/ { print $2 }' "$work/listing" |
  grep -Ev "^/usr/(share/doc/flyby|share/icons/hicolor(/[^/]+(/apps)?)?|libexec/xscreensaver|share/xscreensaver(/config)?|$libdir/flyby(/loaders)?)(/docs)?\$")
[ -z "$foreign" ] || fail "the package owns folders of the system: $foreign"

mkdir "$work/root"
(cd "$work/root" && rpm2cpio "$rpm" | cpio -idm --quiet) || fail "the package does not unpack"
[ "$("$work/root/usr/bin/flyby" --version | head -n 1)" = "flyby $version" ] || fail "the unpacked flyby does not run"
finish
