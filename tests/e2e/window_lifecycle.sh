# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# How a run in the window ends: the close button (even during a long idle
# wait), signals, standard input given as data, and no display at all.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

window_gone() { [ -z "$(xdotool search --all --onlyvisible --name '^flyby$' 2>/dev/null)" ]; }

# An immense delay count: the first frame idles for ages, the window stays
# open and responsive, and closing it ends the run normally.
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 -- 1E30
w=$(window_of_flyby)
[ -n "$w" ] || fail "1E30: no window"
# The window is up and idling: once it has handled events in its wait, no
# frame is drawn yet and the run goes on.
events_handled "$w" || fail "1E30: a frame was drawn before the wait was over, or the window is not repainted"
running || fail "1E30: ended by itself"
"$WINDOW_TEST_BIN/window_close_request" "$w"
wait_exit 10
[ "$status" = 0 ] || fail "closing during the long wait: status $status, want 0"

# SIGTERM ends the run with 128 + 15 and takes the window away.
start_flyby FLYBY_CLOCK=12:34:56 -- 1E30
[ -n "$(window_of_flyby)" ] || fail "SIGTERM run: no window"
kill -TERM "$flyby_pid"
wait_exit 10
[ "$status" = 143 ] || fail "SIGTERM: status $status, want 143"
poll 10 window_gone || fail "SIGTERM: the window is still there"

# SIGHUP likewise, with 128 + 1.
start_flyby FLYBY_CLOCK=12:34:56 --
[ -n "$(window_of_flyby)" ] || fail "SIGHUP run: no window"
kill -HUP "$flyby_pid"
wait_exit 10
[ "$status" = 129 ] || fail "SIGHUP: status $status, want 129"

# SIGINT is Ctrl+C: a normal end at the next key test.
start_flyby FLYBY_CLOCK=12:34:56 --
[ -n "$(window_of_flyby)" ] || fail "SIGINT run: no window"
kill -INT "$flyby_pid"
wait_exit 10
[ "$status" = 0 ] || fail "SIGINT: status $status, want 0"

# Standard input given as a file or a pipe is the keyboard: one frame, then
# a normal end; the null device is no keyboard, and the animation runs on.
printf 'xyz' >"$work/keys"
: >"$work/empty"
for input in "$work/keys" "$work/empty"; do
    flyby_stdin=$input start_flyby FLYBY_CLOCK=12:34:56 --
    wait_exit 20
    [ "$status" = 0 ] || fail "input from $(basename "$input"): status $status, want 0"
done
(printf 'k' | "$flyby") >/dev/null 2>&1 &
flyby_pid=$!
wait_exit 20
[ "$status" = 0 ] || fail "input from a pipe: status $status, want 0"

flyby_stdin=/dev/null start_flyby FLYBY_CLOCK=12:34:56 --
w=$(window_of_flyby)
[ -n "$w" ] || fail "/dev/null run: no window"
# Input that were the keyboard would end the run after its first frame.
{ frames_drawn "$w" 3 && running; } || fail "input from /dev/null ended the run"
kill -INT "$flyby_pid"
wait_exit 10
[ "$status" = 0 ] || fail "/dev/null run then SIGINT: status $status, want 0"

# No graphical display and no terminal: status 69 and a message that names
# the way out.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$flyby" </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" = 69 ] || fail "no display: status $status, want 69"
{ grep -q FLYBY_DISPLAY "$work/err" && grep -q flyby-record "$work/err"; } ||
    fail "no display: the message names neither FLYBY_DISPLAY nor flyby-record: $(cat "$work/err")"

# The window forced where none can open: 69, and SDL's reason. The display
# number is one no server here uses (Xvfb -displayfd takes the lowest free).
status=0
dead=5000
while [ -e "/tmp/.X11-unix/X$dead" ]; do dead=$((dead + 1)); done
DISPLAY=":$dead" FLYBY_DISPLAY=window XAUTHORITY=/nonexistent "$flyby" </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" = 69 ] || fail "FLYBY_DISPLAY=window without a display: status $status, want 69"
grep -q 'SDL' "$work/err" || fail "FLYBY_DISPLAY=window without a display: $(cat "$work/err")"

finish
