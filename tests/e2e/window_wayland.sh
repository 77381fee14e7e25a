# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The window on a Wayland compositor with no X server at all: the frame
# pixel for pixel, keys, full screen and back, resizing and closing, and on
# an output at scale 2 the picture at a whole scale of the output's own
# pixels. Then which backend is taken when both an X and a Wayland display
# are named, and that with none named only flyby's own message is printed.
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/sway_lib.sh"
saver="$FLYBY_BIN/flyby-saver"

# With no display named, one line of flyby's own and status 69: no backend
# is tried, so no library's complaint comes first.
only_own_message() {  # NAME PROGRAM [VAR=value...]
    local name=$1 program=$2 rc=0
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "$@" "$program" \
        </dev/null >"$work/none.out" 2>"$work/none.err" || rc=$?
    [ "$rc" = 69 ] || fail "$name with no display: status $rc, want 69"
    { [ "$(wc -l <"$work/none.err")" = 1 ] && grep -q "^${program##*/}: " "$work/none.err"; } ||
        fail "$name with no display printed more than its own line: $(head -c 600 "$work/none.err")"
}
only_own_message flyby-saver "$saver"
only_own_message "FLYBY_DISPLAY=window flyby" "$flyby" FLYBY_DISPLAY=window

start_sway 1600x1200

# window_up: `rect` is flyby's window (x y width height fullscreen) once
# sway has it.
window_up() { rect=$(sway_node "$flyby_pid") && [ -n "$rect" ]; }
wait_window() {
    if ! poll 30 window_up; then fail "$1: no window in sway's tree"; kill_flyby; return 1; fi
}
# wl_shot FILE [X Y W H]: the output, or that box of it, in the output's own pixels.
wl_shot() {
    if [ "$#" -eq 5 ]; then grim -t ppm -g "$2,$3 $4x$5" "$1"; else grim -t ppm "$1"; fi
}
# window_shows REF SCALE LEFT TOP: flyby's window shows REF at SCALE, its
# corner at LEFT,TOP of the window, black around it.
window_shows() {
    window_up || return 1
    # shellcheck disable=SC2086 # split into its numbers on purpose
    set -- "$@" $rect
    wl_shot "$work/shot.ppm" "$5" "$6" "$7" "$8" &&
        ppm_check same "$work/shot.ppm" "$1" "$2" "$3" "$4" >"$work/why" 2>&1
}
output_shows() {  # REF SCALE LEFT TOP: the whole output
    wl_shot "$work/shot.ppm" && ppm_check same "$work/shot.ppm" "$@" >"$work/why" 2>&1
}
fullscreen_is() { window_up && [ "${rect##* }" = "$1" ]; }
# shellcheck disable=SC2086 # split into its numbers on purpose
size_is() { window_up && set -- "$1" "$2" $rect && [ "$5 $6" = "$1 $2" ]; }
close_window() {  # WHAT
    swaymsg "[pid=$flyby_pid] kill" >/dev/null
    wait_exit 10
    [ "$status" = 0 ] || fail "$1: closing the window: status $status, want 0"
    kill_flyby
}

"$frame_dump" 12:34:56 1 "$work/ref.ppm"
"$frame_dump" 01:02:03.45 1 "$work/ref2.ppm"

# The first frame, held on the screen by a long frame time; full screen
# and back, a larger window, and the close button during the long wait.
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 FLYBY_FRAME_MS=60000 --
if wait_window "first frame"; then
    size_is 640 400 || fail "scale 1: the window is $rect, want 640x400"
    poll 30 window_shows "$work/ref.ppm" 1 0 0 || fail "the window differs from the reference frame: $(cat "$work/why")"
    wl_type -M alt -k Return -m alt
    poll 10 fullscreen_is 1 || fail "Alt+Enter: not full screen in sway's tree ($rect)"
    poll 10 output_shows "$work/ref.ppm" 2 160 200 || fail "full screen: $(cat "$work/why")"
    wl_type -M alt -k Return -m alt
    poll 10 fullscreen_is 0 || fail "Alt+Enter again: still full screen ($rect)"
    poll 10 size_is 640 400 || fail "back from full screen: the window is $rect, want 640x400"
    poll 10 window_shows "$work/ref.ppm" 1 0 0 || fail "back from full screen: $(cat "$work/why")"
    swaymsg "[pid=$flyby_pid] resize set width 1300 px height 820 px" >/dev/null
    poll 10 size_is 1300 820 || fail "resizing: the window is $rect, want 1300x820"
    poll 10 window_shows "$work/ref.ppm" 2 10 10 || fail "after resizing to 1300x820: $(cat "$work/why")"
    close_window "first frame"
fi

# Another clock at scale 2.
start_flyby FLYBY_CLOCK=01:02:03.45 FLYBY_SCALE=2 FLYBY_FRAME_MS=60000 --
if wait_window "scale 2"; then
    poll 30 window_shows "$work/ref2.ppm" 2 0 0 || fail "clock 01:02:03.45 scale 2: $(cat "$work/why")"
    close_window "scale 2"
fi

# Keys: modifiers alone leave the run going (five more frames drawn), a key
# that counts ends it with 0.
frames_changed() {  # COUNT: the window's picture changes COUNT times
    local left=$1 deadline=$((SECONDS + 30))
    # shellcheck disable=SC2086 # split into its numbers on purpose
    window_up && set -- $rect && wl_shot "$work/was.ppm" "$1" "$2" "$3" "$4" || return 1
    while [ "$left" -gt 0 ]; do
        [ "$SECONDS" -lt "$deadline" ] && running || return 1
        wl_shot "$work/now.ppm" "$1" "$2" "$3" "$4" || return 1
        if ! cmp -s "$work/now.ppm" "$work/was.ppm"; then
            mv "$work/now.ppm" "$work/was.ppm"
            left=$((left - 1))
        fi
    done
}
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 --
if wait_window "keys"; then
    for modifier in shift ctrl alt logo; do wl_type -M "$modifier" -m "$modifier"; done
    { frames_changed 5 && running; } || fail "a modifier alone ended the run (or no frames came)"
    wl_type a
    wait_exit 10
    [ "$status" = 0 ] || fail "the key a: status $status, want an end with status 0"
    kill_flyby
fi

# HiDPI: on an output at scale 2 a window of 640x400 (sway's units) has
# 1280x800 pixels of its own, and the picture fills them at scale 2; a
# window of 960x600 holds it at scale 3, which a picture drawn in sway's
# units and scaled up by the compositor would not.
swaymsg -- output HEADLESS-1 mode --custom 2560x1600 scale 2 >/dev/null
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 FLYBY_FRAME_MS=60000 --
if wait_window "HiDPI"; then
    size_is 640 400 || fail "HiDPI: the window is $rect, want 640x400 of sway's units"
    poll 30 window_shows "$work/ref.ppm" 2 0 0 || fail "HiDPI, 640x400: $(cat "$work/why")"
    swaymsg "[pid=$flyby_pid] resize set width 960 px height 600 px" >/dev/null
    poll 10 size_is 960 600 || fail "HiDPI resizing: the window is $rect, want 960x600"
    poll 10 window_shows "$work/ref.ppm" 3 0 0 || fail "HiDPI, 960x600: $(cat "$work/why")"
    close_window "HiDPI"
fi
swaymsg -- output HEADLESS-1 mode --custom 1600x1200 scale 1 >/dev/null

# Both displays named, as on a Wayland desktop with XWayland: the window is
# X11's; SDL_VIDEODRIVER=wayland takes Wayland. The saver is X11's whatever
# is chosen for flyby.
wayland=$WAYLAND_DISPLAY
start_xvfb
export WAYLAND_DISPLAY=$wayland
on_x11() { [ -n "$(xdotool search --all --onlyvisible --pid "$flyby_pid" 2>/dev/null)" ]; }
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 --
poll 30 on_x11 || fail "DISPLAY and WAYLAND_DISPLAY: no X11 window"
[ -z "$(sway_node "$flyby_pid")" ] || fail "DISPLAY and WAYLAND_DISPLAY: a Wayland window too"
kill_flyby
start_flyby SDL_VIDEODRIVER=wayland FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 --
wait_window "SDL_VIDEODRIVER=wayland" && kill_flyby
on_x11 && fail "SDL_VIDEODRIVER=wayland: an X11 window"
"$saver" >"$work/out" 2>"$work/err" &
flyby_pid=$!
poll 30 on_x11 || fail "the saver with both displays named: no X11 window"
[ -z "$(sway_node "$flyby_pid")" ] || fail "the saver with both displays named: a Wayland window"
kill_flyby

finish
