# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The picture in a tmux pane: the first frame's braille cells exactly, again
# after the pane is resized (also to a single cell), and the terminal put
# back after SIGTERM.
source "$(dirname "$0")/terminal_lib.sh"
: "${FLYBY_TERMINAL_EXPECT:?FLYBY_TERMINAL_EXPECT must name the terminal_expect binary}"

start_pane 160 50

shows_expected() {
    local size
    size=$(pane_size)
    # shellcheck disable=SC2086
    "$FLYBY_TERMINAL_EXPECT" $size 12:34:56 16 >"$W/expected" || return 1
    pane | sed 's/ *$//' >"$W/shown"
    cmp -s "$W/expected" "$W/shown"
}

# A frame time of ten minutes keeps the first frame on the screen.
type_line "FLYBY_FRAME_MS=60000 FLYBY_COLOURS=16 bash $W/run.sh pic"
wait_for 30 has_braille || fail "no braille picture appeared"
wait_for 30 shows_expected || fail "the picture differs from the first frame: $(diff "$W/expected" "$W/shown" | head -20)"

# Stopped from outside: the terminal is put back while flyby is stopped, and
# taken over and drawn anew when it is continued.
alternate_screen() { [ "$(tm display -p -t t '#{alternate_on}')" = "$1" ]; }
kill -TSTP "$(cat "$W/pic.pid")"
wait_for 30 alternate_screen 0 || fail "the main screen is not back while stopped"
wait_for 30 stopped pic || fail "SIGTSTP did not stop flyby"
pane_modes >"$W/stopped.modes"
cmp -s "$W/pic.before" "$W/stopped.modes" || fail "modes while stopped differ: $(diff "$W/pic.before" "$W/stopped.modes")"
kill -CONT "$(cat "$W/pic.pid")"
wait_for 30 alternate_screen 1 || fail "the alternate screen is not taken again after SIGCONT"
wait_for 30 shows_expected || fail "not redrawn after SIGCONT: $(diff "$W/expected" "$W/shown" | head -20)"
[ "$(pane_modes)" != "$(cat "$W/pic.before")" ] || fail "raw modes not taken again after SIGCONT"

tm resize-window -t t -x 100 -y 30
wait_for 30 shows_expected || fail "not re-laid at 100x30: $(diff "$W/expected" "$W/shown" | head -20)"

# Panes too small for much: the frame still drawn to fit, and the run goes on.
tm resize-window -t t -x 1 -y 1
wait_for 30 shows_expected || fail "not re-laid at 1x1: $(diff "$W/expected" "$W/shown" | head -20)"
running pic || fail "flyby ended in a 1x1 pane"
tm resize-window -t t -x 3 -y 2
wait_for 30 shows_expected || fail "not re-laid at 3x2: $(diff "$W/expected" "$W/shown" | head -20)"
running pic || fail "flyby ended in a 3x2 pane"
tm resize-window -t t -x 160 -y 50
wait_for 30 shows_expected || fail "not re-laid at 160x50: $(diff "$W/expected" "$W/shown" | head -20)"

kill -TERM "$(cat "$W/pic.pid")"
wait_for 30 finished pic || fail "SIGTERM did not end flyby"
[ "$(status_of pic)" = 143 ] || fail "status after SIGTERM is $(status_of pic), not 143"
same_modes pic
wait_for 10 prompt_shown || fail "no prompt after SIGTERM"
pane | grep -q "run.sh pic" || fail "the main screen with the command line is not back"
has_braille && fail "braille left on the main screen"
echo PASS
