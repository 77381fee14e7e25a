#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The picture does not depend on how fast the terminal answers: a fake
# terminal on a pty (100x40 cells of 10x20 pixels) answers the probe a set
# time after the queries, at once or a byte at a time. Answered within the
# probe's wait, the first picture is the pixel one; later, the first is
# braille and the answer brings the pixel picture; a slow answer is never
# taken for keys. SIGTERM then ends the run with 143 (a key with 0, the
# answer that was still to come read first), the modes put back, and
# nothing of the answer is echoed or left for the shell.
set -u
# shellcheck source=tests/e2e/skip_lib.sh
source "$(dirname "$0")/skip_lib.sh"
: "${FLYBY_BIN:?FLYBY_BIN names the directory of the built flyby}"
require_tools python3
fake_terminal="$(dirname "$0")/fake_terminal.py"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

kitty='\e_Gi=31;OK\e\\\e[6;20;10t\e[4;800;1000t\e[?62;22c'
sixel='\e[6;20;10t\e[?62;4;22c'

# NAME|ANSWER|AFTER (s)|GAP (s)|ACTION|STATUS|FIRST|LAST: the action
# (--signal NAME or --key TEXT) comes once the last picture is LAST.
while IFS='|' read -r name answer after gap action status first last; do
    case $answer in KITTY) answer=$kitty ;; SIXEL) answer=$sixel ;; esac
    read -r -a acting <<<"$action"
    verdict=$(env -u DISPLAY -u WAYLAND_DISPLAY -u TMUX -u STY TERM=xterm-256color FLYBY_DISPLAY=terminal \
        FLYBY_CLOCK=12:34:56 python3 "$fake_terminal" --size 100x40 --answer "$answer" --answer-after "$after" \
        --answer-gap "$gap" --until "$last" "${acting[@]}" --timeout 10 -- "$FLYBY_BIN/flyby")
    echo "$name: $verdict"
    for want in "status=$status" "picture=$first" "last=$last" "modes=kept" "echoed=0" "left=0"; do
        [[ " $verdict " == *" $want "* ]] || fail "$name: not $want"
    done
done <<'CASES'
kitty at 0.05 s|KITTY|0.05|0|--signal SIGTERM|143|kitty|kitty
kitty at 0.3 s|KITTY|0.3|0|--signal SIGTERM|143|braille|kitty
kitty at 1 s|KITTY|1|0|--signal SIGTERM|143|braille|kitty
kitty at 3 s|KITTY|3|0|--signal SIGTERM|143|braille|kitty
sixel at 1 s|SIXEL|1|0|--signal SIGTERM|143|braille|sixel
kitty a byte every 50 ms|KITTY|0|0.05|--signal SIGTERM|143|braille|kitty
sixel a byte every 50 ms|SIXEL|0|0.05|--signal SIGTERM|143|braille|sixel
a key before the answer at 0.15 s|KITTY|0.15|0|--key q|0|braille|braille
CASES

[ "$failures" = 0 ] || exit 1
echo "all checks passed"
