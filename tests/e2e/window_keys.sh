# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Keys typed into the window end the run as the old keyboard's did: what
# delivers a character or a key code ends it (status 0); shift-type keys
# alone, GRPH with RETURN, ESC, BS or TAB, CTRL or GRPH with cursor and
# editing keys, and the break key do not.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

# Each of these (xdotool names) ends a run of its own.
ends=(a shift+a F5 shift+F10 F12 Up Next End Delete Escape Return BackSpace ctrl+c alt+x KP_Enter)
# None of these ends the run, so they all go to one. GRPH+RETURN comes last:
# it also switches to fullscreen.
stays=(shift ctrl alt "Caps_Lock Caps_Lock" super "Num_Lock Num_Lock" Scroll_Lock Menu Pause
    alt+Escape alt+Tab alt+BackSpace ctrl+Up alt+Left ctrl+Delete ctrl+space alt+Return)

# type_into_run KEY...: a fresh run with the keys typed into its window;
# `w` is the window.
type_into_run() {
    start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 --
    w=$(window_of_flyby)
    if [ -z "$w" ]; then fail "$*: no window"; kill_flyby; return 1; fi
    focus "$w"
    # shellcheck disable=SC2048,SC2086
    xdotool key --delay 50 $*
}

# leaves_running: the run is still going once five more frames are up: the
# keys were read before the second of them (a switch to fullscreen may
# redraw the same frame twice more), and the key tests since let it be.
leaves_running() { frames_drawn "$w" 5 && running; }

for key in "${ends[@]}"; do
    type_into_run "$key" || continue
    wait_exit 10
    [ "$status" = 0 ] || fail "$key: status $status, want an end with status 0: $(tail -n 3 "$work/err")"
    kill_flyby
done

if type_into_run "${stays[@]}"; then
    if leaves_running; then
        focus "$w"
        xdotool key a  # a key that counts still ends it
        wait_exit 10
        [ "$status" = 0 ] || fail "${stays[*]} then a: status $status, want 0"
    else
        kill_flyby
        fail "${stays[*]}: ended the run"
        # Which one: each key in a run of its own.
        for key in "${stays[@]}"; do
            type_into_run "$key" || continue
            leaves_running || fail "$key: ended the run"
            kill_flyby
        done
    fi
fi

finish
