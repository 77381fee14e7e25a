# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The window shows the framebuffer pixel for pixel, at whole scales, and
# letterboxed after a resize. A long frame time keeps the first frame on the
# screen while it is examined.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

check_first_frame() {  # CLOCK SCALE
    local clock=$1 scale=$2 w
    "$frame_dump" "$clock" 1 "$work/ref.ppm"
    start_flyby FLYBY_CLOCK="$clock" FLYBY_SCALE="$scale" FLYBY_FRAME_MS=60000 --
    w=$(window_of_flyby)
    if [ -z "$w" ]; then fail "clock $clock scale $scale: no window"; kill_flyby; return; fi
    eval "$(xdotool getwindowgeometry --shell "$w")"
    { [ "$WIDTH" = $((640 * scale)) ] && [ "$HEIGHT" = $((400 * scale)) ]; } ||
        fail "scale $scale: window is ${WIDTH}x$HEIGHT"
    poll 30 shot_matches "$w" "$work/ref.ppm" "$scale" 0 0 ||
        fail "clock $clock scale $scale: the window differs from the reference frame: $(cat "$work/why")"

    if [ "$scale" = 1 ]; then
        # One side only, then the other: the picture moves, its new rows
        # and columns painted.
        local size place
        for size in "640 600 0 100" "800 400 80 0"; do
            read -r -a place <<<"$size"
            xdotool windowsize "$w" "${place[0]}" "${place[1]}"
            poll 10 shot_matches "$w" "$work/ref.ppm" 1 "${place[2]}" "${place[3]}" ||
                fail "after resizing to ${place[0]}x${place[1]}: $(cat "$work/why")"
        done
        # Larger than two whole scales: the picture at scale 2, centred, black around it.
        xdotool windowsize "$w" 1300 820
        poll 30 shot_matches "$w" "$work/ref.ppm" 2 10 10 ||
            fail "after resizing to 1300x820: $(cat "$work/why")"
    fi

    # The close button ends the run at once, during the frame's long pace.
    "$close_request" "$w"
    wait_exit 10
    [ "$status" = 0 ] || fail "closing the window: status $status, want 0"
}

check_first_frame 12:34:56 1
check_first_frame 01:02:03.45 2

# Before its first frame (an immense delay count idles first) the window
# shows the cleared screen, unlit all over: the picture sent at once,
# before the rest of the start-up, covers the whole window.
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=2 -- 1E30
w=$(window_of_flyby)
if [ -z "$w" ]; then
    fail "1E30: no window"
elif ! { screenshot "$w" "$work/blank.ppm" && ppm_check size "$work/blank.ppm" 1280 800 &&
    ! ppm_check lit "$work/blank.ppm"; }; then
    fail "1E30: before the first frame the 1280x800 window is not all unlit"
fi
kill_flyby

# A reference that differs must be told apart (guards the comparison itself).
"$frame_dump" 12:34:56 1 "$work/one.ppm"
"$frame_dump" 12:34:56 2 "$work/two.ppm"
if ppm_check same "$work/one.ppm" "$work/two.ppm" 1 0 0 >/dev/null; then
    fail "frames 1 and 2 compare equal: the comparison sees nothing"
fi

finish
