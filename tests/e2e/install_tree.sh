#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# `cmake --install` into a temporary DESTDIR under two prefixes: exactly the
# expected files, all under the prefix, and they work; then the README's own
# install and remove recipes, which write under the build's own prefix in a
# private view of the file system.
source "$(dirname "$0")/packaging_lib.sh"
require_tools "${tree_tools[@]}" cpack

for prefix in /usr /opt/flyby; do
  root=$work/root${prefix//\//_}
  if ! DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    fail "cmake --install --prefix $prefix: $(tail -n 5 "$work/install.log")"
    continue
  fi
  (cd "$root$prefix" && find . ! -type d | sed 's|^\./||') >"$work/got"
  same_files "the $prefix install" "$work/got"
  outside=$(cd "$root" && find . ! -type d | grep -v "^\.$prefix/")
  [ -z "$outside" ] || fail "installed outside $prefix: $outside"
done
check_tree "$work/root_usr/usr"

# The README's install and remove recipes as written, but without sudo,
# with cpack run between them as a user may: the removal takes exactly what
# the install put there. The install manifest names the files without any
# DESTDIR, so the recipes install where the build's prefix says, /usr as
# well as /usr/local. They run in a mount namespace of their own, where the
# prefix (or the nearest folder above it that exists) is an overlay whose
# upper layer is a tmpfs: whatever they write or remove there lands in that
# layer, and the machine's own files are never touched.
readme_block() {
  awk -v want="$1" '/^```sh$/ { inside = 1; block = ""; next }
    /^```$/ { if (inside && index(block, want)) { printf "%s", block; exit } inside = 0; next }
    inside { block = block $0 "\n" }' "$source_dir/README.md"
}
install_recipe=$(readme_block "cmake --install build")
remove_recipe=$(readme_block "xargs")
{ [ -n "$install_recipe" ] && [ -n "$remove_recipe" ]; } || fail "the README has no install or remove recipe"
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$prefix" ] || fail "the build names no CMAKE_INSTALL_PREFIX"
view=$prefix
until [ -d "$view" ]; do view=$(dirname "$view"); done
# The prefix as a folder below the overlaid one ("" when it is that one).
below=${prefix#"$view"}
below=${below#/}
layers=$work/layers
upper=$layers/upper${below:+/$below}
# private_view SCRIPT: SCRIPT run by bash with the overlay in place.
private_view() {
  local namespace=(unshare --mount)
  [ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount)
  mkdir -p "$layers"
  # shellcheck disable=SC2016 # expanded by the inner bash, from its arguments
  "${namespace[@]}" bash -c 'set -e
    mount -t tmpfs flyby-test "$1" && mkdir "$1/upper" "$1/work"
    mount -t overlay flyby-test -o "lowerdir=$2,upperdir=$1/upper,workdir=$1/work" "$2"
    bash "$3"' private_view "$layers" "$view" "$1"
}
case "$(realpath "$work")/" in
"$(realpath "$view")"/*) fail "the scratch folder $work lies under $view, which the recipes overlay"; finish ;;
esac
# The probe writes where the recipes do, into a folder that exists below:
# a user other than root has the namespace and the overlay, but not the
# right to write in root's folders through it.
printf 'mkdir -p "%s/share" && touch "%s/share/.flyby-probe"\n' "$prefix" "$prefix" >"$work/probe.sh"
if ! private_view "$work/probe.sh" >"$work/probe.log" 2>&1; then
  [ "$failures" -eq 0 ] || finish
  skip_test "the README's recipes write under $prefix in a mount namespace with an overlay over $view," \
    "which needs root (or root's rights in a namespace of this user's): $(tail -n 1 "$work/probe.log")"
fi
# The recipes keep their lists in the build tree: real ones are put back after.
kept=(installed-files.txt installed-folders.txt)
for list in "${kept[@]}"; do
  [ ! -e "$build/$list" ] || cp -p "$build/$list" "$work/kept-$list"
done
mkdir "$work/checkout" && ln -s "$build" "$work/checkout/build"
cat >"$work/recipes.sh" <<RECIPES
set -eu
cd "$work/checkout"
find "$view" -type d | LC_ALL=C sort >"$work/folders-before"
${install_recipe//sudo /}
(cd "$upper" && find . ! -type d | sed 's|^\./||') | LC_ALL=C sort >"$work/recipe-installed"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log"
${remove_recipe//sudo /}
find "$layers/upper" ! -type d >"$work/recipe-left"
find "$view" -type d | LC_ALL=C sort >"$work/folders-after"
RECIPES
if private_view "$work/recipes.sh" >"$work/recipe.log" 2>&1; then
  diff -u "$work/expected" "$work/recipe-installed" >&2 || fail "the README's install recipe installed other files"
  [ ! -s "$work/recipe-left" ] || fail "the README's remove recipe left: $(cat "$work/recipe-left")"
  diff -u "$work/folders-before" "$work/folders-after" >&2 ||
    fail "the README's remove recipe left other folders than were there before the install"
else
  fail "the README's recipes: $(tail -n 5 "$work/recipe.log")"
fi
for list in "${kept[@]}"; do
  if [ -e "$work/kept-$list" ]; then
    cp -p "$work/kept-$list" "$build/$list"
  else
    rm -f "$build/$list"
  fi
done
finish
