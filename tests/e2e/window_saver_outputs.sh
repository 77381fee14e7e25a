# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash source-path=SCRIPTDIR
# flyby-saver --outputs on a headless sway of two outputs, the second at
# scale 2: each output shows the reference frame at a whole scale of its
# own pixels; an output added gets a window too; the pointer moved, a key,
# a window closed by sway or SIGTERM ends it with 0, and every window's
# process with it; with an X display named too, it stays on Wayland. Then the README's swayidle line, in sway's own config
# with a timeout of a second, starts it, and the pointer ends it. sway's
# seat has no input devices of its own: a virtual pointer gives the windows
# one, which `swaymsg seat seat0 cursor move` moves.
source "$(dirname "$0")/skip_lib.sh"
require_tools sway swaymsg grim wtype swayidle
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/sway_lib.sh"
source "$(dirname "$0")/saver_outputs_lib.sh"
saver="$FLYBY_BIN/flyby-saver"

export WLR_HEADLESS_OUTPUTS=2
# Two outputs side by side: 1600x1200 holds the picture at scale 2; 2000x1300
# at scale 2 is 1000x650 of sway's units, which would hold it at scale 1
# (1280x800 pixels once sway scales it up), but holds it at scale 3 in its
# own pixels.
outputs=("output HEADLESS-1 mode --custom 1600x1200 position 0 0"
         "output HEADLESS-2 mode --custom 2000x1300 position 1600 0 scale 2")

# A virtual pointer on sway's seat.
start_pointer() { start_input virtual-pointer "$WINDOW_TEST_BIN/wayland_pointer"; }
trap 'stop_input; stop_sway; cleanup' EXIT

"$frame_dump" 12:34:56 1 "$work/ref.ppm"

# covers OUTPUT SCALE LEFT TOP: the whole output shows the frame.
covers() {
    grim -t ppm -o "$1" "$work/$1.ppm" && ppm_check same "$work/$1.ppm" "$work/ref.ppm" "$2" "$3" "$4" >"$work/why.$1" 2>&1
}
both_covered() { covers HEADLESS-1 2 160 200 && covers HEADLESS-2 3 40 50; }
check_covered() {  # WHAT
    poll 30 both_covered || fail "$1: HEADLESS-1: $(cat "$work/why.HEADLESS-1" 2>/dev/null); HEADLESS-2: $(cat "$work/why.HEADLESS-2" 2>/dev/null)"
}

start_saver() {
    env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 "$saver" --outputs </dev/null >"$work/out" 2>"$work/err" &
    flyby_pid=$!
}
windows() { pgrep -P "$flyby_pid" | sort; }
window_count_is() { [ "$(windows | wc -l)" = "$1" ]; }
# ended_with_windows WHAT: the saver has ended with 0, its windows' processes with it.
ended_with_windows() {
    local what=$1
    shift
    wait_exit 10
    [ "$status" = 0 ] || fail "$what: status $status, want 0"
    all_gone "$@" || fail "$what: a window's process outlived the saver"
    kill_flyby
}

# The cursor moved back and forth, until the saver ends: the first move may
# only bring the pointer into a window, which then sees it for the first time.
pointer_moved_until() {  # CHECK...
    swaymsg seat seat0 cursor move 50 50 >/dev/null && swaymsg seat seat0 cursor move -- -50 -50 >/dev/null
    "$@"
}
key_until_gone() { wl_type a; stopped; }

start_sway 1600x1200 "${outputs[@]}"
start_pointer

# Each output covered; an output added gets a window of its own; the pointer ends it.
start_saver
check_covered "two outputs"
poll 10 window_count_is 2 || fail "two outputs: $(windows | wc -l) windows' processes, want 2"
swaymsg create_output >/dev/null
poll 30 window_count_is 3 || fail "an output added: $(windows | wc -l) windows' processes, want 3"
poll 30 covers HEADLESS-3 2 320 140 || fail "the added output: $(cat "$work/why.HEADLESS-3")"
check_covered "after an output was added"
mapfile -t pids < <(windows)
poll 10 pointer_moved_until stopped || fail "the pointer moved: the saver still runs"
ended_with_windows "the pointer moved" "${pids[@]}"

# A key.
start_saver
check_covered "for a key"
mapfile -t pids < <(windows)
poll 10 key_until_gone || fail "a key: the saver still runs"
ended_with_windows "a key" "${pids[@]}"

# One window closed by the compositor ends them all.
start_saver
check_covered "for a window closed"
mapfile -t pids < <(windows)
swaymsg "[pid=${pids[0]}] kill" >/dev/null
ended_with_windows "a window closed by sway" "${pids[@]}"

# SIGTERM: a quiet end, as the saver's always is.
start_saver
check_covered "for SIGTERM"
mapfile -t pids < <(windows)
kill -TERM "$flyby_pid"
ended_with_windows "SIGTERM" "${pids[@]}"
[ ! -s "$work/err" ] || fail "SIGTERM: the saver wrote: $(head -c 400 "$work/err")"
# Both displays named, as on a Wayland desktop with XWayland: the outputs
# are covered on Wayland itself, where they have their own pixels.
wayland=$WAYLAND_DISPLAY
start_xvfb
export WAYLAND_DISPLAY=$wayland
start_saver
check_covered "DISPLAY and WAYLAND_DISPLAY"
[ -z "$(xdotool search --all --onlyvisible --name flyby-saver 2>/dev/null)" ] ||
    fail "DISPLAY and WAYLAND_DISPLAY: an X11 window"
kill_flyby
stop_input
stop_sway

# The README's line for sway's config, as written but for the timeout and
# where the saver lies (and the fixed clock it is given here).
readme="$(dirname "$0")/../../README.md"
readme_path=/usr/local/libexec/xscreensaver/flyby-saver
recipe=$(grep -m1 "^exec swayidle -w timeout 300 '$readme_path --outputs'\$" "$readme") ||
    { fail "the README has no swayidle line for $readme_path --outputs"; finish; }
recipe=${recipe/timeout 300/timeout 1}
recipe=${recipe/$readme_path/env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 $saver}
start_sway 1600x1200 "${outputs[@]}" "$recipe"
start_pointer
# The savers of this sway (sway runs them as its own user).
recipe_savers() { pids_in_env "^$saver --outputs" "XDG_RUNTIME_DIR=$(regex_quoted "$sway_runtime")"; }
recipe_ends swayidle recipe_savers || echo "sway: $(tail -n 5 "$work/sway.log")" >&2

finish
