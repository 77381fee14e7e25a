# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash source-path=SCRIPTDIR
# flyby-saver --outputs on KDE's KWin, its virtual backend with two outputs
# at scale 1.5: each output (KWin's own screenshot of it, in its own pixels)
# shows the reference frame at the largest whole scale its pixels hold, and
# a key typed through KWin's fake input (KWin has no virtual keyboard
# protocol) ends it with 0, and every window's process with it.
source "$(dirname "$0")/skip_lib.sh"
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/kwin_lib.sh"
source "$(dirname "$0")/saver_outputs_lib.sh"
kwin_usable || skip_test "KWin is not usable here: it needs kwin_wayland, kbuildsycoca5, dbus-run-session and python3's dbus"
saver="$FLYBY_BIN/flyby-saver"
fake_key="$WINDOW_TEST_BIN/kwin_fake_key"
trap 'stop_input; stop_compositor; cleanup' EXIT

kwin_prepare "$fake_key"
"$frame_dump" 12:34:56 1 "$work/ref.ppm"
start_kwin --width 1000 --height 700 --output-count 2 --scale 1.5 || finish
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$kwin_socket
unset DISPLAY

# covers OUTPUT: the output shows the frame at scale 2 of its own pixels,
# centred. Each output is 1000x700 of KWin's units at scale 1.5, 1500x1050
# pixels: those hold the picture at scale 2, where KWin's units would hold
# it at scale 1 only (960x600 pixels once KWin scales it up).
covers() {
    kwin_shot "$work/$1.ppm" "$1" 2>"$work/why.$1" &&
        ppm_check same "$work/$1.ppm" "$work/ref.ppm" 2 110 125 >"$work/why.$1" 2>&1
}
both_covered() { covers Virtual-0 && covers Virtual-1; }
check_covered() {  # WHAT
    poll 30 both_covered || fail "$1: Virtual-0: $(cat "$work/why.Virtual-0" 2>/dev/null); Virtual-1: $(cat "$work/why.Virtual-1" 2>/dev/null)"
}
windows() { pgrep -P "$flyby_pid" | sort; }

# The key A (evdev code 30), until the saver ends.
key_until_gone() { echo 30 >&"$input_fd"; stopped; }

start_input fake-keyboard "$fake_key"
env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 "$saver" --outputs </dev/null >"$work/out" 2>"$work/err" &
flyby_pid=$!
check_covered "two outputs"
mapfile -t pids < <(windows)
[ "${#pids[@]}" = 2 ] || fail "two outputs: ${#pids[@]} windows' processes, want 2"
poll 10 key_until_gone || fail "a key: the saver still runs"
wait_exit 10
[ "$status" = 0 ] || fail "a key: status $status, want 0"
all_gone "${pids[@]}" || fail "a key: a window's process outlived the saver"
kill_flyby
finish
