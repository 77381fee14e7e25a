# Keys typed into the window end the run as the old keyboard's did: what
# delivers a character or a key code ends it (status 0); shift-type keys
# alone, GRPH with RETURN, ESC, BS or TAB, CTRL or GRPH with cursor and
# editing keys, and the break key do not.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

# check_key ENDS|STAYS KEY...: types the keys (xdotool names) into a fresh
# run and judges the end.
check_key() {
    local expect=$1 w
    shift
    start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 --
    w=$(window_of_flyby)
    if [ -z "$w" ]; then fail "$*: no window"; kill_flyby; return; fi
    focus "$w"
    xdotool key --delay 50 "$@"
    if [ "$expect" = ENDS ]; then
        wait_exit 10
        [ "$status" = 0 ] || fail "$*: status $status, want an end with status 0"
    else
        sleep 1
        if ! running; then
            wait_exit 1
            fail "$*: ended the run (status $status)"
            return
        fi
        w=$(window_of_flyby)
        focus "$w"
        xdotool key a  # a key that counts still ends it
        wait_exit 10
        [ "$status" = 0 ] || fail "$* then a: status $status, want 0"
    fi
}

check_key ENDS a
check_key ENDS shift+a
check_key ENDS F5
check_key ENDS shift+F10
check_key ENDS F12
check_key ENDS Up
check_key ENDS Next
check_key ENDS End
check_key ENDS Delete
check_key ENDS Escape
check_key ENDS Return
check_key ENDS BackSpace
check_key ENDS ctrl+c
check_key ENDS alt+x
check_key ENDS KP_Enter

check_key STAYS shift
check_key STAYS ctrl
check_key STAYS alt
check_key STAYS Caps_Lock Caps_Lock
check_key STAYS super
check_key STAYS Num_Lock Num_Lock
check_key STAYS Scroll_Lock
check_key STAYS Menu
check_key STAYS Pause
check_key STAYS alt+Return
check_key STAYS alt+Escape
check_key STAYS alt+Tab
check_key STAYS alt+BackSpace
check_key STAYS ctrl+Up
check_key STAYS alt+Left
check_key STAYS ctrl+Delete
check_key STAYS ctrl+space

finish
