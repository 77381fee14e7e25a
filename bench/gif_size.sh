#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# Size of a 300-frame recording against gifsicle -O3 of the same file.
# Usage: bench/gif_size.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=${1:-build}
record=$(find "$build" -name flyby-record -type f -perm -u+x | head -n 1)
[ -n "$record" ] || { echo "gif_size: no flyby-record under $build" >&2; exit 1; }
command -v gifsicle >/dev/null || { echo "gif_size: gifsicle is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/flyby-gif-size.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$record" --frames 300 --out "$work/ours.gif"
gifsicle -O3 "$work/ours.gif" -o "$work/gifsicle.gif"
ours=$(stat -c %s "$work/ours.gif")
theirs=$(stat -c %s "$work/gifsicle.gif")
echo "flyby-record:  $ours bytes"
echo "gifsicle -O3:  $theirs bytes"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio:         %.4f (goal: 1 or less)\n", a / b }'
