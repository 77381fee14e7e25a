# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A terminal that stops reading (a stalled ssh session, a frozen emulator),
# played by a fake terminal on a pty: with flyby blocked writing a frame,
# SIGTERM and SIGHUP end it with 128 + the signal, SIGINT (Ctrl+C from
# outside) with 0, and so do Ctrl+C and another key typed (as on a console
# stopped with Scroll Lock, whose keyboard still works), each within half a
# second, and the terminal's modes are back as they were before the start.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
require_tools python3
set -u
: "${FLYBY_BIN:?FLYBY_BIN must name the directory of the flyby binary}"
fake_terminal="$(dirname "$0")/fake_terminal.py"
failures=0

# run_stalled SIGNAL: the fake terminal's verdict line.
run_stalled() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u TMUX -u STY TERM=xterm-256color FLYBY_DISPLAY=terminal \
        FLYBY_TERMINAL_GRAPHICS=braille FLYBY_CLOCK=12:34:56 \
        python3 "$fake_terminal" --size 200x60 --stall "$1" -- "$FLYBY_BIN/flyby"
}

# ACTION:STATUS; a key is typed (Ctrl+C, q), a signal sent.
for case in SIGTERM:143 SIGHUP:129 SIGINT:0 '\x03:0' q:0; do
    signal=${case%:*}
    want=${case##*:}
    verdict=$(run_stalled "$signal")
    echo "$signal: $verdict"
    status=$(sed -n 's/.*status=\([^ ]*\).*/\1/p' <<<"$verdict")
    ms=$(sed -n 's/.* ms=\([^ ]*\).*/\1/p' <<<"$verdict")
    [ "$status" = "$want" ] || { echo "FAIL: $signal with the output blocked: status $status, want $want" >&2; failures=$((failures + 1)); }
    { [ -n "$ms" ] && [ "$ms" -ge 0 ] && [ "$ms" -le 500 ]; } ||
        { echo "FAIL: $signal with the output blocked: ended after $ms ms" >&2; failures=$((failures + 1)); }
    [[ $verdict == *modes=kept* ]] ||
        { echo "FAIL: $signal with the output blocked: the terminal's modes were not put back" >&2; failures=$((failures + 1)); }
    [[ $verdict == *blocked=yes* ]] ||
        { echo "FAIL: $signal: flyby was not seen blocked writing" >&2; failures=$((failures + 1)); }
    [[ $verdict == *picture=braille* ]] ||
        { echo "FAIL: $signal: no picture before the output was blocked" >&2; failures=$((failures + 1)); }
done

[ "$failures" = 0 ] || exit 1
echo "all checks passed"
