#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# silent.sh COMMAND...: passes when COMMAND succeeds and prints nothing, so
# a checker's warnings and hints fail the test as its errors do. Skipped
# with the reason when COMMAND is not installed.
# shellcheck source-path=SCRIPTDIR/../e2e
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/skip_lib.sh"
require_tools "$1"
out=$("$@" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$out" ]; then
  printf '%s\n' "$out" >&2
  echo "FAIL: $* exited $status and printed the above" >&2
  exit 1
fi
echo "$1: clean"
