#!/bin/sh
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# Records docs/flyby.gif, the picture at the top of the README: five flights
# at scale 2 with a fixed clock. Every option that shapes the file is given,
# so the same flyby-record always makes the same bytes; a test records it
# again and compares. Run from the top of the source tree after a build:
#   sh docs/make-flyby-gif.sh [FLYBY_RECORD [OUT]]
set -eu
record=${1:-build/flyby-record}
out=${2:-docs/flyby.gif}
exec "$record" --clock 12:34:56.00 --frames 150 --scale 2 --fps 50 --colours 16 --pass-us 20 --out "$out"
