# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A fake terminal on a pty that answers the picture probe as told: sizes no
# real screen has (cells of 4000x2000 pixels, a window of 2e9 pixels) and a
# window of 1x1 pixels get braille, drawn at once, and a key ends the run
# at once; a real size still gets sixel.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
require_tools python3
set -u
: "${FLYBY_BIN:?FLYBY_BIN must name the directory of the flyby binary}"
fake_terminal="$(dirname "$0")/fake_terminal.py"
failures=0
sixel='\e[?62;4c'

# NAME|ANSWER|PIXELS|PICTURE
while IFS='|' read -r name answer pixels want; do
    verdict=$(env -u DISPLAY -u WAYLAND_DISPLAY -u TMUX -u STY TERM=xterm-256color FLYBY_DISPLAY=terminal \
        FLYBY_CLOCK=12:34:56 COLORTERM=truecolor \
        python3 "$fake_terminal" --size 80x24 --pixels "$pixels" --answer "$answer$sixel" --key q --timeout 5 \
        -- "$FLYBY_BIN/flyby")
    echo "$name: $verdict"
    [[ $verdict == *"picture=$want "* ]] ||
        { echo "FAIL: $name: not $want" >&2; failures=$((failures + 1)); }
    [[ $verdict == "status=0 "* ]] ||
        { echo "FAIL: $name: a key did not end the run with 0" >&2; failures=$((failures + 1)); }
    ms=$(sed -n 's/.* ms=\([^ ]*\).*/\1/p' <<<"$verdict")
    { [ -n "$ms" ] && [ "$ms" -le 2000 ]; } ||
        { echo "FAIL: $name: ended $ms ms after the key" >&2; failures=$((failures + 1)); }
done <<'CASES'
a real cell size|\e[6;20;10t|0x0|sixel
cells of 4000x2000 pixels|\e[6;4000;2000t|0x0|braille
cells of 2e9 pixels|\e[6;2000000000;2000000000t|0x0|braille
a window of 2e9 pixels|\e[4;2000000000;2000000000t|0x0|braille
a window of 1x1 pixels|\e[4;1;1t|0x0|braille
a window reported as 1x1 pixels||1x1|braille
CASES

[ "$failures" = 0 ] || exit 1
echo "all checks passed"
