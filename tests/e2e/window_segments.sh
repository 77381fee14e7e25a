# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The X server stopped in the middle of a storm of resizes, then flyby
# ended by SIGTERM or by SIGKILL: once the server goes on, no shared memory
# segment flyby made is left (ipcs -m), over the Unix socket and over TCP;
# on a server that takes a memfd, none is ever made.
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/skip_lib.sh"
require_tools ipcs
xvfb_tcp=1 start_xvfb

# A window that is resized until $work/calm appears.
storm() {
    local i=0
    while [ ! -e "$work/calm" ]; do
        i=$((i + 1))
        xdotool windowsize "$1" $((400 + i % 37 * 16)) $((300 + i % 23 * 16)) 2>/dev/null || true
    done
}
# resized WINDOW: the window is no longer 640x400.
resized() {
    local geometry WIDTH HEIGHT
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
    eval "$geometry"
    [ "$WIDTH" != 640 ] || [ "$HEIGHT" != 400 ]
}
no_segment_of() { [ -z "$(segments_of "$1")" ]; }

for display in "$DISPLAY" "$tcp_display"; do
    for signal in TERM KILL; do
        name="DISPLAY=$display, SIG$signal"
        rm -f "$work/calm"
        start_flyby DISPLAY="$display" FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 FLYBY_FRAME_MS=16 --
        pid=$flyby_pid
        w=$(window_of_flyby)
        if [ -z "$w" ]; then fail "$name: no window: $(cat "$work/err")"; kill_flyby; continue; fi
        # Its memory is a memfd, or none shared over TCP: no segment at all.
        [ -z "$(segments_of "$pid")" ] || fail "$name: flyby draws through SysV segments: $(segments_of "$pid")"
        storm "$w" &
        stormer=$!
        poll 10 resized "$w" || fail "$name: the window was never resized"
        kill -STOP "$xvfb_pid"
        kill "-$signal" "$flyby_pid"
        wait_exit 5
        [ "$status" != running ] || fail "$name: flyby still runs 5 s after the signal"
        kill_flyby
        touch "$work/calm"
        kill -CONT "$xvfb_pid"
        wait "$stormer" || true
        poll 10 no_segment_of "$pid" || fail "$name: segments left: $(ipcs -m -p | awk -v pid="$pid" '$3 == pid')"
    done
done

finish
