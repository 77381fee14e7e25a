#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# docs/flyby.gif is what its command, docs/make-flyby-gif.sh, records.
set -uo pipefail
source_dir=${FLYBY_SOURCE_DIR:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/flyby-gif.XXXXXX")
trap 'rm -rf "$work"' EXIT

sh "$source_dir/docs/make-flyby-gif.sh" "${FLYBY_RECORD_BIN:?}/flyby-record" "$work/flyby.gif" ||
  { echo "FAIL: docs/make-flyby-gif.sh failed" >&2; exit 1; }
if ! cmp "$work/flyby.gif" "$source_dir/docs/flyby.gif"; then
  echo "FAIL: docs/flyby.gif is not what docs/make-flyby-gif.sh records now;" \
    "after a deliberate change, record it again: sh docs/make-flyby-gif.sh" >&2
  exit 1
fi
echo "readme_gif: docs/flyby.gif is its recording"
