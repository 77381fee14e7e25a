# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash source-path=SCRIPTDIR
# flyby-saver --outputs on an X server of two screens (which SDL reports as
# two displays, both at 0,0): each screen covered exactly, the reference
# frame at the largest whole scale that screen holds; the pointer moved, a
# key or a mouse button ends it with 0, and every window's process with it;
# killed outright, it leaves no window behind.
# With SAVER_RECIPE=xss-lock, instead: the README's lines for xss-lock, as
# written but for the X server's screen saver timeout (a second, set as
# xset would: xset is not installed here), start it when the server's
# screen saver starts, and the pointer ends it.
source "$(dirname "$0")/skip_lib.sh"
require_tools Xvfb xdotool xwd convert
if [ "${SAVER_RECIPE:-}" = xss-lock ]; then
    require_tools xss-lock
    # Debian's xss-lock tells systemd-logind of the lock, and aborts as it
    # starts the locker when there is no logind to tell.
    [ -d /run/systemd/system ] || skip_test "xss-lock needs systemd-logind, which does not run here"
fi
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/saver_outputs_lib.sh"
saver="$FLYBY_BIN/flyby-saver"

start_xvfb 1280x1024 800x600
"$frame_dump" 12:34:56 1 "$work/ref.ppm"

# covers SCREEN SCALE LEFT TOP: the screen's root shows the frame, black around it.
covers() {
    DISPLAY="$DISPLAY.$1" xwd -silent -root | convert xwd:- -depth 8 "ppm:$work/screen$1.ppm" &&
        ppm_check same "$work/screen$1.ppm" "$work/ref.ppm" "$2" "$3" "$4" >"$work/why.$1" 2>&1
}
both_covered() { covers 0 2 0 112 && covers 1 1 80 100; }
check_covered() {  # WHAT
    poll 30 both_covered || fail "$1: screen 0: $(cat "$work/why.0" 2>/dev/null); screen 1: $(cat "$work/why.1" 2>/dev/null)"
}
windows() { pgrep -P "$flyby_pid" | sort; }

# pointer_moved_until CHECK...: the pointer moved back and forth on screen
# 0, until CHECK holds (the first move may only bring it into a window).
pointer_moved_until() { xdotool mousemove --screen 0 100 100 && xdotool mousemove --screen 0 300 300 && "$@"; }

# The README's X11 recipe.
if [ "${SAVER_RECIPE:-}" = xss-lock ]; then
    readme="$(dirname "$0")/../../README.md"
    readme_path=/usr/local/libexec/xscreensaver/flyby-saver
    grep -qx "xset s 300 s noblank" "$readme" || fail "the README has no line 'xset s 300 s noblank'"
    recipe=$(grep -m1 -x "xss-lock -- $readme_path --outputs &" "$readme") ||
        { fail "the README has no xss-lock line for $readme_path --outputs"; finish; }
    "$WINDOW_TEST_BIN/x_screen_saver" 1
    recipe=${recipe/$readme_path/env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 $saver}
    eval "${recipe% &} >\"\$work/xss.log\" 2>&1 &"
    xss_pid=$!
    trap 'kill "$xss_pid" 2>/dev/null || true; cleanup' EXIT
    xss_savers() { pgrep -P "$xss_pid" -f -- "$saver --outputs"; }
    recipe_ends xss-lock xss_savers || echo "xss-lock: $(tail -n 5 "$work/xss.log")" >&2
    finish
fi

clicked_until_ended() { xdotool click 1; stopped; }

for end in pointer key button; do
    env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 "$saver" --outputs </dev/null >"$work/out" 2>"$work/err" &
    flyby_pid=$!
    check_covered "two screens, for the $end"
    mapfile -t pids < <(windows)
    [ "${#pids[@]}" = 2 ] || fail "two screens: ${#pids[@]} windows' processes, want 2"
    if [ "$end" = pointer ]; then
        poll 10 pointer_moved_until stopped || fail "the pointer moved: the saver still runs"
    elif [ "$end" = key ]; then
        poll 10 key_until_ended a || fail "a key: the saver still runs"
    else
        poll 10 clicked_until_ended || fail "a button: the saver still runs"
    fi
    wait_exit 10
    [ "$status" = 0 ] || fail "the $end: status $status, want 0"
    all_gone "${pids[@]}" || fail "the $end: a window's process outlived the saver"
    kill_flyby
done

# Killed outright, the saver leaves no window behind: each window's process
# ends with the one that started it.
env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 "$saver" --outputs </dev/null >"$work/out" 2>"$work/err" &
flyby_pid=$!
check_covered "two screens, for SIGKILL"
mapfile -t pids < <(windows)
kill_flyby
poll 10 all_gone "${pids[@]}" || fail "the saver killed: its windows' processes still run"

finish
