#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# `reuse lint` passes: every file of the checkout carries its copyright and
# licence (SPDX lines, or .reuse/dep5), and every licence named is in
# LICENSES/. tools/spdx-headers gives a new file its lines.
set -uo pipefail
source "$(dirname "$0")/checkout_lib.sh"
require_tools reuse
if ! out=$(reuse --root "$top" lint 2>&1); then
  echo "$out" >&2
  echo "FAIL: reuse lint: a file lacks its licence lines (tools/spdx-headers adds them)" >&2
  exit 1
fi
echo "$out" | tail -n 3
