#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# tools/check-includes passes on the tree as it is and fails on each wrong
# include planted in a copy of it.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check=$here/tools/check-includes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" "$here/src" >/dev/null || { echo "FAIL: the tree as it is" >&2; exit 1; }

# file in src/ | the line planted at its end
plants=(
  'figure/numeric.cpp|#include "platform/display.hpp"'
  'system/quoting.cpp|#include "platform/step.hpp"'
  'platform/pacer.cpp|#include "app/run.hpp"'
  'platform/pacer.cpp|#include "system/settings.hpp"'
  'platform/key_test.cpp|#include "displays/displays.hpp"'
  'app/run.cpp|#include "displays/window/window_keys.hpp"'
  'app/run.cpp|#include "system/quoting.hpp"'
  'displays/terminal/key_queue.cpp|#include "app/run.hpp"'
  'displays/terminal/key_queue.cpp|#include "displays/window/window_keys.hpp"'
  'displays/recorder/change_box.cpp|#include "programs/recording.hpp"'
  'app/random.cpp|int main() { return 0; }'
)
failed=0
for plant in "${plants[@]}"; do
  file=${plant%%|*}
  line=${plant#*|}
  rm -rf "$work/src"
  cp -r "$here/src" "$work/src"
  printf '%s\n' "$line" >>"$work/src/$file"
  if "$check" "$work/src" >/dev/null 2>&1; then
    echo "FAIL: not caught: $line in $file" >&2
    failed=1
  fi
done
# A folder inside platform/ is a display in the wrong place.
rm -rf "$work/src" && cp -r "$here/src" "$work/src" && mkdir "$work/src/platform/window"
if "$check" "$work/src" >/dev/null 2>&1; then
  echo "FAIL: not caught: a subfolder of platform/" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "every planted include is caught"
exit "$failed"
