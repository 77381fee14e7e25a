# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The window under faults: standard output closed during a run-time error,
# Ctrl+C and SIGINT during a long idle wait, a scale too large for any
# screen, and an X server that stops or dies.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

elapsed_ms() { echo $((($(date +%s%N) - $1) / 1000000)); }

# Standard output closed: the X connection must not take descriptor 1. The
# report shows, a key ends the run with the error's number; SIGTERM ends a
# second such run. Keys in the short pause after the prompt are thrown
# away: the key is pressed until the run ends.
FLYBY_DISPLAY=window FLYBY_SCALE=1 "$flyby" 1E39 </dev/null >&- 2>/dev/null &
flyby_pid=$!
w=$(window_of_flyby)
[ -n "$w" ] || fail "1E39 with standard output closed: no window"
focus "$w"
poll 10 key_until_ended a
wait_exit 1
[ "$status" = 6 ] || fail "1E39 with standard output closed, then a key: status $status, want 6"
FLYBY_DISPLAY=window FLYBY_SCALE=1 "$flyby" 1E39 </dev/null >&- 2>/dev/null &
flyby_pid=$!
[ -n "$(window_of_flyby)" ] || fail "1E39 with standard output closed: no window"
kill -TERM "$flyby_pid"
wait_exit 5
[ "$status" = 143 ] || fail "1E39 with standard output closed, then SIGTERM: status $status, want 143"

# A frame that idles for about 33 minutes: Ctrl+C in the window and SIGINT
# end it at once, with 0; another key waits for the key test after the wait.
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 -- 99999999
w=$(window_of_flyby)
[ -n "$w" ] || fail "99999999: no window"
focus "$w"
xdotool key a
{ events_handled "$w" && running; } || fail "99999999: a key other than Ctrl+C ended the idle wait"
start=$(date +%s%N)
xdotool key ctrl+c
wait_exit 5
[ "$status" = 0 ] || fail "99999999 then Ctrl+C: status $status, want 0"
[ "$(elapsed_ms "$start")" -le 1000 ] || fail "99999999 then Ctrl+C: it took $(elapsed_ms "$start") ms"
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 -- 99999999
[ -n "$(window_of_flyby)" ] || fail "99999999: no window"
start=$(date +%s%N)
kill -INT "$flyby_pid"
wait_exit 5
[ "$status" = 0 ] || fail "99999999 then SIGINT: status $status, want 0"
# SIGINT ends the program within half a second, whatever it waits for.
[ "$(elapsed_ms "$start")" -le 500 ] || fail "99999999 then SIGINT: it took $(elapsed_ms "$start") ms"

# A scale too large for any screen is reduced to the largest that fits.
for scale in 51 1000000; do
    start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=$scale --
    w=$(window_of_flyby)
    if [ -n "$w" ]; then
        eval "$(xdotool getwindowgeometry --shell "$w")"
        { [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 800 ]; } || fail "FLYBY_SCALE=$scale: the window is ${WIDTH}x$HEIGHT"
    else
        wait_exit 1
        fail "FLYBY_SCALE=$scale: no window (status $status: $(cat "$work/err"))"
    fi
    kill_flyby
done

# Only the backend the environment names is tried: no other backend's
# complaint (Wayland's about XDG_RUNTIME_DIR) reaches standard error.
start_flyby -u XDG_RUNTIME_DIR FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 --
[ -n "$(window_of_flyby)" ] || fail "without XDG_RUNTIME_DIR: no window"
kill_flyby
[ -s "$work/err" ] && fail "without XDG_RUNTIME_DIR, flyby wrote: $(cat "$work/err")"

# The X server stopped: SIGTERM still ends the run within half a second,
# with 128 + 15; so does flyby-saver's, with 0.
for program in flyby flyby-saver; do
    FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 "$FLYBY_BIN/$program" </dev/null >/dev/null 2>"$work/err" &
    flyby_pid=$!
    w=$(window_of_flyby "$program")
    { [ -n "$w" ] && frames_drawn "$w" 2; } || fail "$program: no frames drawn"
    # The server stopped in the middle of the animation: flyby is soon held
    # up waiting for it.
    kill -STOP "$xvfb_pid"
    poll 10 blocked "$flyby_pid" || fail "$program, X server stopped: flyby goes on as if it answered"
    start=$(date +%s%N)
    kill -TERM "$flyby_pid"
    wait_exit 5
    took=$(elapsed_ms "$start")
    kill -CONT "$xvfb_pid"
    want=143
    [ "$program" = flyby ] || want=0
    [ "$status" = "$want" ] || fail "$program, X server stopped, SIGTERM: status $status, want $want"
    [ "$took" -le 500 ] || fail "$program, X server stopped, SIGTERM: ended after $took ms"
done

# The X server dies: status 69 and one line that says so.
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 --
[ -n "$(window_of_flyby)" ] || fail "before the X server dies: no window"
kill -KILL "$xvfb_pid"
wait_bounded "$xvfb_pid" 5 "Xvfb after SIGKILL" || true
xvfb_pid=
wait_exit 10
[ "$status" = 69 ] || fail "the X server died: status $status, want 69"
{ [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^flyby: the display went away' "$work/err"; } ||
    fail "the X server died: the message is not one line: $(cat "$work/err")"

finish
