#!/usr/bin/env bash
# `cmake --install` into a temporary DESTDIR under two prefixes: exactly the
# expected files, all under the prefix, and they work.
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
finish
