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
# screen saver starts, and the pointer or a key ends it with 0; a lock of
# the session (as `loginctl lock-sessions` asks) and the system about to
# sleep start it too. Debian's
# xss-lock works only beside systemd-logind, which asks for its session
# on the system bus and aborts without one: a test double of logind
# (fake_logind.py) answers it on a bus of the test's own.
source "$(dirname "$0")/skip_lib.sh"
require_tools Xvfb xdotool xwd convert
if [ "${SAVER_RECIPE:-}" = xss-lock ]; then
    require_tools xss-lock dbus-daemon dbus-send
    logind_python=
    for candidate in /usr/bin/python3 "$(command -v python3)"; do
        if [ -x "$candidate" ] && "$candidate" -c 'import dbus, dbus.mainloop.glib' 2>/dev/null; then
            logind_python=$candidate
            break
        fi
    done
    [ -n "$logind_python" ] || skip_test "no python3 with the dbus module (python3-dbus)"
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
# shellcheck disable=SC2317 # its functions are called by poll, recipe_ends and the trap
if [ "${SAVER_RECIPE:-}" = xss-lock ]; then
    readme="$(dirname "$0")/../../README.md"
    readme_path=/usr/local/libexec/xscreensaver/flyby-saver
    grep -qx "xset s 300 s noblank" "$readme" || fail "the README has no line 'xset s 300 s noblank'"
    recipe=$(grep -m1 -x "xss-lock -- $readme_path --outputs &" "$readme") ||
        { fail "the README has no xss-lock line for $readme_path --outputs"; finish; }
    # A bus of the test's own as the system bus, where the double owns logind's name.
    printf '%s\n' '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"' \
        ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">' \
        "<busconfig><type>system</type><listen>unix:path=$work/system-bus</listen><auth>EXTERNAL</auth>" \
        '<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy></busconfig>' \
        >"$work/system-bus.conf"
    dbus-daemon --config-file="$work/system-bus.conf" --nofork --print-address=1 >"$work/system-bus.address" 2>"$work/system-bus.log" &
    bus_pid=$!
    xss_pid=
    logind_pid=
    stop_recipe() {
        local pid
        for pid in "$xss_pid" "$logind_pid" "$bus_pid"; do
            if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
        done
    }
    trap 'stop_recipe; cleanup' EXIT
    poll 10 test -s "$work/system-bus.address" || { fail "no bus: $(cat "$work/system-bus.log")"; finish; }
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus"
    "$logind_python" "$(dirname "$0")/fake_logind.py" >"$work/logind.log" 2>&1 &
    logind_pid=$!
    poll 10 grep -qx ready "$work/logind.log" || { fail "no logind double: $(cat "$work/logind.log")"; finish; }

    # Each saver's exit status, as xss-lock (which says nothing of it) sees it.
    # shellcheck disable=SC2016 # the runner expands them
    printf '#!/bin/sh\nstatus=0\n"$@" || status=$?\necho "$status" >>"%s"\n' "$work/saver-status" >"$work/saver-run"
    chmod +x "$work/saver-run"
    recipe=${recipe/$readme_path/$work/saver-run env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 $saver}
    eval "${recipe% &} >\"\$work/xss.log\" 2>&1 &"
    xss_pid=$!
    xss_savers() {
        local runner
        for runner in $(pgrep -P "$xss_pid"); do pgrep -P "$runner" -f -- "$saver --outputs"; done
    }
    ended=0
    # ended_with_0 WHAT: the last saver ended, with status 0.
    ended_with_0() {
        ended=$((ended + 1))
        poll 10 test "$(wc -l <"$work/saver-status" 2>/dev/null)" -ge "$ended" ||
            { fail "$1: xss-lock's saver has not ended"; return; }
        [ "$(sed -n "${ended}p" "$work/saver-status")" = 0 ] ||
            fail "$1: status $(sed -n "${ended}p" "$work/saver-status"), want 0"
    }
    key_pressed_until() { xdotool key a && "$@"; }
    xss_report() { echo "xss-lock: $(tail -n 5 "$work/xss.log"); logind: $(tail -n 5 "$work/logind.log")" >&2; }

    # The session locked: xss-lock runs the saver, and hears of its end.
    lock_until_started() {
        dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
            org.freedesktop.login1.Manager.LockSessions >/dev/null && names_some xss_savers
    }
    poll 30 lock_until_started || fail "the session locked: xss-lock started no flyby-saver"
    if recipe_ends "xss-lock, the session locked" xss_savers; then
        ended_with_0 "the session locked"
        poll 10 grep -qx "SetLockedHint False" "$work/logind.log" || fail "xss-lock did not see the saver end"
    else
        xss_report
    fi

    # The system about to sleep: xss-lock runs the saver first.
    suspend_until_started() {
        dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
            org.freedesktop.login1.Manager.Suspend boolean:false >/dev/null && names_some xss_savers
    }
    poll 30 suspend_until_started || fail "the system about to sleep: xss-lock started no flyby-saver"
    if recipe_ends "xss-lock, the system about to sleep" xss_savers; then ended_with_0 "the sleep"; else xss_report; fi

    # The X server's screen saver: the pointer ends the saver, then a key.
    "$WINDOW_TEST_BIN/x_screen_saver" 1
    if recipe_ends xss-lock xss_savers; then ended_with_0 "the pointer"; else xss_report; fi
    if recipe_ends xss-lock xss_savers key_pressed_until; then ended_with_0 "a key"; else xss_report; fi
    finish
    exit 0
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
