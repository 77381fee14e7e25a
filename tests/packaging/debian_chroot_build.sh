#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The example debian/ folder (packaging/debian) builds flyby as a
# distribution would: the source release of HEAD (tools/release) is the
# .orig.tar.xz, and a clean bookworm chroot made with mmdebstrap, holding
# only the essential packages, build-essential and the Build-Depends that
# apt reads from debian/control, builds the source and binary packages as
# a user of its own, with no network and no display, dh_auto_test running
# the whole ctest. Then lintian on the source and binary packages finds no
# error and no warning.
#   debian_chroot_build.sh [OUT_DIR]
# OUT_DIR, when given, keeps the packages and the build's log. The chroot
# is made from the machine's own apt sources (/etc/apt/sources.list and
# sources.list.d), so it needs root and those mirrors; without them it is
# skipped with the reason (status 77). FLYBY_CHROOT_JOBS sets the build's
# parallel jobs (default: every processor).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR/../e2e
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/skip_lib.sh"
require_tools mmdebstrap git xz lintian dpkg-parsechangelog unshare
[ "$(id -u)" = 0 ] || skip_test "mmdebstrap's root mode, which builds the chroot here, needs root"
top=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-}
jobs=${FLYBY_CHROOT_JOBS:-$(nproc)}

work=$(mktemp -d "${TMPDIR:-/tmp}/flyby-debian-chroot.XXXXXX")
# The chroot's mounts live in a mount namespace of mmdebstrap's own (below),
# gone with it however it ends; the removal never crosses into another
# file system all the same.
trap 'rm -rf --one-file-system "$work"' EXIT
# mmdebstrap's chroot lies under its TMPDIR: ours, removed at the end.
export TMPDIR=$work

# The machine's apt sources, each file given to mmdebstrap as a mirror.
mirrors=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] && grep -q '^[^#]' "$file" && mirrors+=("$file")
done
[ ${#mirrors[@]} -gt 0 ] || skip_test "this machine has no apt sources to make the chroot from"
# Release files past their Valid-Until are taken only where the machine's
# own apt takes them (a mirror of a dated snapshot).
apt_options=()
eval "$(apt-config shell valid_until Acquire::Check-Valid-Until)"
[ "${valid_until:-true}" = false ] && apt_options+=(--aptopt='Acquire::Check-Valid-Until "false"')

# The release, and the source tree it unpacks to with debian/ beside it.
"$top/tools/release" --out "$work" HEAD >"$work/release.log"
tarball=$(ls "$work"/flyby-*.tar.xz)
version=${tarball##*/flyby-}
version=${version%.tar.xz}
debian_version=$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Version)
[ "${debian_version%-*}" = "$version" ] || {
  echo "FAIL: packaging/debian/changelog is for ${debian_version%-*}, the release is $version" >&2
  exit 1
}
mkdir "$work/build"
cp "$tarball" "$work/build/flyby_$version.orig.tar.xz"
tar -xJf "$tarball" -C "$work/build"
cp -r "$work/build/flyby-$version/packaging/debian" "$work/build/flyby-$version/debian"

# Inside the chroot, given as $1 to the hook: the Build-Depends installed
# from debian/control, then the build as user "builder" in a network
# namespace of its own (only a loopback, down) and with a clean
# environment; the results are copied out before mmdebstrap removes it.
cat >"$work/hook.sh" <<HOOK
set -eu
root=\$1
cp -a "$work/build" "\$root/build"
chroot "\$root" apt-get build-dep -y -qq --no-install-recommends "/build/flyby-$version" >"$work/build-dep.log"
chroot "\$root" useradd --create-home builder
chroot "\$root" chown -R builder: /build
status=0
unshare --net chroot "\$root" runuser -u builder -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/home/builder LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS="parallel=$jobs" \
  sh -c 'cd "/build/flyby-$version" && dpkg-buildpackage -us -uc' >"$work/build.log" 2>&1 || status=\$?
mkdir "$work/packages"
find "\$root/build" -maxdepth 1 -type f -exec cp {} "$work/packages/" \;
exit "\$status"
HOOK

started=$(date +%s)
built=0
unshare --mount mmdebstrap --quiet --variant=buildd --include=passwd "${apt_options[@]}" \
  --customize-hook="bash $work/hook.sh \"\$1\"" bookworm /dev/null "${mirrors[@]}" >"$work/mmdebstrap.log" 2>&1 || built=$?
echo "the chroot build took $(($(date +%s) - started)) s"
if [ -n "$out" ]; then
  mkdir -p "$out"
  cp "$work"/*.log "$out/" 2>/dev/null || true
  [ -d "$work/packages" ] && cp "$work"/packages/* "$out/"
fi
if [ "$built" -ne 0 ]; then
  tail -n 60 "$work/build.log" 2>/dev/null >&2 || true
  tail -n 20 "$work/mmdebstrap.log" >&2
  echo "FAIL: the chroot build failed (status $built)" >&2
  exit 1
fi
# What the chroot's ctest said: every test passed or was skipped.
grep -E "tests passed|tests failed" "$work/build.log" || { echo "FAIL: dh_auto_test ran no ctest" >&2; exit 1; }
echo "skipped, with their reasons:"
grep -o 'SKIP: .*' "$work/build.log" | sort | uniq -c | sort -rn || true

changes=$(ls "$work"/packages/*.changes)
lintian --info --pedantic "$changes" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -E '^[EW]: ' "$work/lintian.log" >/dev/null; then
  echo "FAIL: lintian reports errors or warnings on the source or binary packages" >&2
  exit 1
fi
echo "debian_chroot_build: flyby $debian_version built in a clean bookworm chroot, its tests passed, lintian clean"
