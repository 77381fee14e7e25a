# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the install and package tests: the build and source trees, a
# scratch directory, and checks of an installed tree (under any root).
set -uo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
# What check_tree runs to examine an installed tree.
# shellcheck disable=SC2034 # for the tests that source this file
tree_tools=(mandoc man gzip desktop-file-validate appstreamcli dpkg-parsechangelog file identify convert python3)

build=${FLYBY_BUILD_DIR:?FLYBY_BUILD_DIR names the build tree}
source_dir=${FLYBY_SOURCE_DIR:?FLYBY_SOURCE_DIR names the source tree}
version=${FLYBY_VERSION:?FLYBY_VERSION is the project version}
expected_files=$source_dir/tests/packaging/installed_files.txt
work=$(mktemp -d "${TMPDIR:-/tmp}/flyby-packaging.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
  echo "$(basename "$0"): all checks passed"
}

# The build's folder of libraries, relative to the prefix (lib, or
# Debian's lib/TRIPLET where the build's prefix is /usr), which the expected
# list names @LIBDIR@.
# shellcheck disable=SC2034 # for the tests that source this file
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
libdir=${libdir:-lib}

# same_files LABEL LIST: the file list LIST, sorted, is the expected one.
sed "s|^@LIBDIR@/|$libdir/|" "$expected_files" | LC_ALL=C sort >"$work/expected"
same_files() {
  LC_ALL=C sort "$2" >"$work/got.sorted"
  if ! diff -u "$work/expected" "$work/got.sorted" >"$work/files.diff"; then
    fail "$1 holds other files than tests/packaging/installed_files.txt:"
    cat "$work/files.diff" >&2
  fi
}

# silent LABEL COMMAND...: COMMAND succeeds and prints nothing.
silent() {
  local label=$1 out
  shift
  { out=$("$@" 2>&1) && [ -z "$out" ]; } || fail "$label: $out"
}

# check_tree PREFIX_DIR: the programs, pages, desktop entry, icon and README
# installed under PREFIX_DIR work and are the ones built.
check_tree() {
  local dir=$1
  local program licence="Licence: MIT"
  for program in bin/flyby bin/flyby-record libexec/xscreensaver/flyby-saver; do
    [ "$("$dir/$program" --version)" = "$(basename "$program") $version"$'\n'"$licence" ] ||
      fail "$dir/$program --version: $("$dir/$program" --version)"
  done

  # The installed recorder makes the build's recording, byte for byte.
  "$dir/bin/flyby-record" --frames 20 --out "$work/installed.gif" -- -3 || fail "the installed flyby-record failed"
  "$build/flyby-record" --frames 20 --out "$work/built.gif" -- -3
  cmp -s "$work/installed.gif" "$work/built.gif" || fail "the installed flyby-record records other bytes"
  rm -f "$work/installed.gif" "$work/built.gif"

  # The pages gzipped, as Debian keeps them, and still read by man -l.
  local page
  for page in man6/flyby.6 man6/flyby-saver.6 man1/flyby-record.1; do
    silent "mandoc -Tlint $page.gz" mandoc -Tlint "$dir/share/man/$page.gz"
    gzip -dc "$dir/share/man/$page.gz" | grep -q "^\.TH .* \"flyby $version\"" ||
      fail "$page.gz does not carry version $version"
  done
  MANWIDTH=80 man -l "$dir/share/man/man6/flyby.6.gz" 2>/dev/null | grep -q "flyby - a line figure" ||
    fail "man -l does not show flyby.6.gz's NAME"

  check_documents "$dir/share/doc/flyby"
  check_listing "$dir"

  local desktop=$dir/share/applications/flyby.desktop
  silent "desktop-file-validate" desktop-file-validate "$desktop"
  { grep -qx "Exec=flyby" "$desktop" && [ -x "$dir/bin/flyby" ]; } || fail "the desktop entry does not start bin/flyby"
  grep -qx "Icon=flyby" "$desktop" || fail "the desktop entry names another icon"

  local size
  for size in 48 256; do
    file "$dir/share/icons/hicolor/${size}x${size}/apps/flyby.png" | grep -q "PNG image data, $size x $size," ||
      fail "the ${size}-pixel icon: $(file "$dir/share/icons/hicolor/${size}x${size}/apps/flyby.png")"
  done
  icon_is_a_frame "$dir/share/icons/hicolor/256x256/apps/flyby.png"

}

# check_documents DOC_DIR: the licence as Debian's copyright format states
# it, the changelog made from NEWS.md, and a README whose links all lead to
# installed files.
check_documents() {
  local doc=$1
  [ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in Debian's format: $(head -n 1 "$doc/copyright")"
  { grep -q "^License: MIT$" "$doc/copyright" && grep -q "^License: MIT and BSD-3-clause$" "$doc/copyright"; } ||
    fail "the copyright file does not state the MIT licence and CLI11's BSD-3-clause"
  # Every stanza names files of the package: none is left for a file that
  # is not installed.
  local pattern installed
  installed=$(find "$doc/../../.." ! -type d)
  while IFS= read -r pattern; do
    grep -q -x -- "$pattern" <<<"$installed" ||
      fail "the copyright file's stanza for '$pattern' names no installed file"
  done < <(sed -n 's/^Files: //p' "$doc/copyright" | tr ' ' '\n' | sed 's/[.[\]/\\&/g; s/\*/.*/g; s/?/./g')
  gzip -dc "$doc/changelog.gz" >"$work/changelog" || fail "changelog.gz is no gzip file"
  [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)" = "$version" ] ||
    fail "the changelog's newest entry is not $version: $(dpkg-parsechangelog -l "$work/changelog" 2>&1 | head -n 3)"
  grep -q "^## $version (" "$source_dir/NEWS.md" || fail "NEWS.md has no entry for $version"

  # The README as it is, but for links to files that are not installed.
  cmp -s <(unlinked "$doc/README.md") <(unlinked "$source_dir/README.md") ||
    fail "the installed README is not the README: $(diff <(unlinked "$doc/README.md") <(unlinked "$source_dir/README.md") | head -n 5)"
  local target
  while IFS= read -r target; do
    [ -e "$doc/$target" ] || fail "the installed README links to $target, which is not installed"
  done < <(readme_links "$doc/README.md")
}

# unlinked FILE: FILE with each link, but not each picture, as its text.
unlinked() { sed -E 's/(^|[^!])\[([^]]*)\]\([^)]*\)/\1\2/g' "$1"; }

# readme_links FILE: the targets of FILE's Markdown links and pictures that
# are files beside it (no web address, no anchor).
readme_links() {
  grep -o '\]([^)]*)' "$1" | sed 's/^](//; s/)$//; s/[[:space:]].*//' | grep -Ev '^([a-z]+:|#)' | sort -u
}

# check_listing PREFIX_DIR: the software centres' listing is valid and
# names the installed desktop entry, the project's licence and version.
check_listing() {
  local dir=$1 listing
  listing=$(ls "$dir"/share/metainfo/*.metainfo.xml)
  appstreamcli validate --no-net "$listing" >"$work/appstream" 2>&1 ||
    fail "appstreamcli validate $listing: $(cat "$work/appstream")"
  { grep -q '<launchable type="desktop-id">flyby.desktop</launchable>' "$listing" &&
    [ -f "$dir/share/applications/flyby.desktop" ]; } || fail "the listing does not name the installed desktop entry"
  grep -q "<project_license>MIT</project_license>" "$listing" || fail "the listing names another licence"
  grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$listing" || fail "the listing has no release $version"
  grep -q "<image>https://[^<]*/flyby.gif</image>" "$listing" || fail "the listing's screenshot is not docs/flyby.gif"
}

# icon_is_a_frame ICON: the icon is a square cut from a frame of the first
# flight recorded at scale 2 (as the build records it), the whole figure
# inside it.
icon_is_a_frame() {
  mkdir -p "$work/frames"
  "$build/flyby-record" --clock 12:34:56.00 --frames 30 --scale 2 --out "$work/frames/f.png" ||
    { fail "cannot record frames"; return; }
  python3 - "$1" "$work"/frames/f-*.png <<'PY' || fail "the 256-pixel icon is no cut of a recorded frame"
import subprocess, sys

def rgb(path):
    w, h = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True).stdout.split()
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return int(w), int(h), data

def lit_box(w, h, data):
    """(left, top, right, bottom) of the non-black pixels, inclusive."""
    box = None
    for y in range(h):
        row = data[y * w * 3:(y + 1) * w * 3]
        if not row.strip(b"\0"):
            continue
        left = (len(row) - len(row.lstrip(b"\0"))) // 3
        right = (len(row.rstrip(b"\0")) - 1) // 3
        box = (left, y, right, y) if box is None else \
            (min(box[0], left), box[1], max(box[2], right), y)
    return box

iw, ih, icon = rgb(sys.argv[1])
icon_box = lit_box(iw, ih, icon)
if icon_box is None:
    sys.exit("the icon is black")
for frame in sys.argv[2:]:
    fw, fh, pixels = rgb(frame)
    box = lit_box(fw, fh, pixels)
    if box is None or box[2] - box[0] != icon_box[2] - icon_box[0] or box[3] - box[1] != icon_box[3] - icon_box[1]:
        continue
    left, top = box[0] - icon_box[0], box[1] - icon_box[1]
    if left < 0 or top < 0 or left + iw > fw or top + ih > fh:
        continue
    cut = b"".join(pixels[((top + y) * fw + left) * 3:((top + y) * fw + left + iw) * 3] for y in range(ih))
    if cut == icon:
        sys.exit(0)
sys.exit(1)
PY
}
