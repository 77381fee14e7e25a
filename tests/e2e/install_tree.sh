#!/usr/bin/env bash
# `cmake --install` into a temporary DESTDIR under two prefixes: exactly the
# expected files, all under the prefix, and they work; then the README's own
# install and remove recipes.
source "$(dirname "$0")/packaging_lib.sh"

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
# DESTDIR, so the recipes run in a mount namespace of their own, over an
# empty /usr/local, and the machine's own /usr/local is never touched.
readme_block() {
  awk -v want="$1" '/^```sh$/ { inside = 1; block = ""; next }
    /^```$/ { if (inside && index(block, want)) { printf "%s", block; exit } inside = 0; next }
    inside { block = block $0 "\n" }' "$source_dir/README.md"
}
install_recipe=$(readme_block "cmake --install build")
remove_recipe=$(readme_block "xargs")
{ [ -n "$install_recipe" ] && [ -n "$remove_recipe" ]; } || fail "the README has no install or remove recipe"
# The recipes keep their lists in the build tree: real ones are put back after.
kept=(installed-files.txt installed-folders.txt)
for list in "${kept[@]}"; do
  [ ! -e "$build/$list" ] || cp -p "$build/$list" "$work/kept-$list"
done
mkdir "$work/checkout" && ln -s "$build" "$work/checkout/build"
cat >"$work/recipes.sh" <<RECIPES
set -eu
mount -t tmpfs flyby-test /usr/local
cd "$work/checkout"
${install_recipe//sudo /}
find /usr/local ! -type d | sed 's|^/usr/local/||' | LC_ALL=C sort >"$work/recipe-installed"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log"
${remove_recipe//sudo /}
find /usr/local ! -type d >"$work/recipe-left"
RECIPES
namespace=(unshare --mount)
[ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount)
if "${namespace[@]}" bash "$work/recipes.sh" >"$work/recipe.log" 2>&1; then
  diff -u "$work/expected" "$work/recipe-installed" >&2 || fail "the README's install recipe installed other files"
  [ ! -s "$work/recipe-left" ] || fail "the README's remove recipe left: $(cat "$work/recipe-left")"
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
