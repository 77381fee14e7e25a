#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# `shellcheck -x` finds nothing in any tracked shell script: those named
# *.sh and those whose first line starts a shell.
set -uo pipefail
source "$(dirname "$0")/checkout_lib.sh"
require_tools shellcheck

scripts=()
while IFS= read -r -d '' file; do
  [ -f "$top/$file" ] || continue
  case $file in
  *.sh) scripts+=("$file") ;;
  *) head -n 1 "$top/$file" | grep -Eq '^#!.*[/ ](ba|da)?sh( |$)' && scripts+=("$file") ;;
  esac
done < <(git -C "$top" ls-files -z)
[ "${#scripts[@]}" -gt 0 ] || { echo "FAIL: no shell scripts found in $top" >&2; exit 1; }
cd "$top" || exit 1
if ! shellcheck -x "${scripts[@]}"; then
  echo "FAIL: shellcheck -x finds the above in the ${#scripts[@]} scripts" >&2
  exit 1
fi
echo "shellcheck -x: ${#scripts[@]} scripts, nothing found"
