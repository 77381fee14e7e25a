# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# flyby's window among other X clients: destroyed by one of them, it ends
# the run with 0 as its close button does; full screen covers the screen and
# shows the frames on a bare X server (no window manager to carry out SDL's
# request), and, where evilwm is installed, under a window manager too.
# A long frame time keeps the first frame on the screen while it is
# examined.
source "$(dirname "$0")/window_lib.sh"
require_tools evilwm xprop
start_xvfb
"$frame_dump" 12:34:56 1 "$work/ref.ppm"

# Destroyed by another client (as `xdotool windowclose` or a session manager
# does): a quiet end with 0, also in a long idle wait.
for text in "" 99999999; do
    start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 -- $text
    id=$(window_of_flyby)
    [ -n "$id" ] || { fail "'$text': no window: $(cat "$work/err")"; kill_flyby; continue; }
    xdotool windowclose "$id"
    wait_exit 5
    [ "$status" = 0 ] || fail "'$text', the window destroyed: status $status, want 0"
    [ -s "$work/err" ] && fail "'$text', the window destroyed: it wrote $(cat "$work/err")"
    kill_flyby
done

# shows WINDOW WIDTH HEIGHT SCALE LEFT TOP: the window is WIDTH x HEIGHT and
# holds the first frame at SCALE, black around it.
shows() {
    { screenshot "$1" "$work/shot.ppm" && ppm_check size "$work/shot.ppm" "$2" "$3"; } ||
        { echo "the window is not ${2}x$3" >"$work/why"; return 1; }
    ppm_check same "$work/shot.ppm" "$work/ref.ppm" "$4" "$5" "$6" >"$work/why" 2>&1
}
# at_origin WINDOW: the window's top left corner is the screen's.
at_origin() { [ "$(xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p')" = 0,0 ]; }

# full_screen_checks WHERE: FLYBY_FULLSCREEN=1 covers the 1280x1024 screen
# with the picture at scale 2; Alt+Enter leaves it for the 640x400 window and
# takes it again.
full_screen_checks() {
    start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 FLYBY_FRAME_MS=60000 FLYBY_FULLSCREEN=1 --
    id=$(window_of_flyby)
    if [ -z "$id" ]; then
        fail "$1: no full-screen window: $(cat "$work/err")"
        kill_flyby
        return
    fi
    poll 30 shows "$id" 1280 1024 2 0 112 || fail "$1, full screen: $(cat "$work/why")"
    at_origin "$id" || fail "$1, full screen: $(xdotool getwindowgeometry "$id")"
    focus "$id"
    xdotool key alt+Return
    poll 30 shows "$id" 640 400 1 0 0 || fail "$1, Alt+Enter out of full screen: $(cat "$work/why")"
    focus "$id"
    xdotool key alt+Return
    poll 30 shows "$id" 1280 1024 2 0 112 || fail "$1, Alt+Enter into full screen: $(cat "$work/why")"
    at_origin "$id" || fail "$1, full screen again: $(xdotool getwindowgeometry "$id")"
    running || fail "$1: flyby ended: $(cat "$work/err")"
    kill_flyby
}

full_screen_checks "no window manager"

# evilwm is a small EWMH window manager that carries out full screen itself.
# Killed, it leaves its properties on the root window, naming a check
# window that is gone: no manager runs again.
if command -v evilwm >/dev/null 2>&1; then
    evilwm -fn fixed >"$work/wm.log" 2>&1 &
    wm_pid=$!
    wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    if poll 30 wm_runs; then
        full_screen_checks evilwm
    else
        fail "evilwm did not start: $(cat "$work/wm.log")"
    fi
    kill -KILL "$wm_pid" 2>/dev/null || true
    wait_bounded "$wm_pid" 5 "evilwm after SIGKILL" || true
    wm_runs || fail "killed, evilwm left no properties behind: the stale case is not tried"
    full_screen_checks "evilwm killed"
else
    echo "evilwm is not installed: full screen under a window manager is not tried"
fi

finish
