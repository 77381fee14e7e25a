#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck source-path=SCRIPTDIR
# flyby's sixel picture in foot, a Wayland terminal, under a headless sway,
# the animation at its own pace: frame after frame, with the window focused
# and not, the window holds the picture alone, centred (no cursor, hollow or
# filled, anywhere); Ctrl+C ends the run with 0, and the terminal's modes
# and screen are put back.
# shellcheck source=window_lib.sh
source "$(dirname "$0")/window_lib.sh"
# shellcheck source=sway_lib.sh
source "$(dirname "$0")/sway_lib.sh"
# shellcheck source=skip_lib.sh
source "$(dirname "$0")/skip_lib.sh"
require_tools sway foot grim wtype swaymsg

start_sway 1600x1200 'for_window [app_id="^flyby-foot"] floating enable' \
    'for_window [app_id="^flyby-foot-other$"] move position 0 0'

# In the terminal: the modes before and after (stty -g: the modes without
# the size, which foot may still be settling when the script starts),
# flyby's status, then the window is kept for as long as the test runs
# (its shell's PID is the second argument), so that the end can be looked at.
cat >"$work/in_terminal.sh" <<'RUN'
cd "$(dirname "$0")"
stty -g >before
stty -a >before.all
FLYBY_DISPLAY=terminal FLYBY_CLOCK=12:34:56 "$1" 2>err
echo $? >status.part
stty -g >after
stty -a >after.all
mv status.part status
exec tail --pid="$2" -f /dev/null
RUN
foot --override pad=0x0 --override colors.background=000000 --app-id=flyby-foot --window-size-chars=120x45 \
    bash "$work/in_terminal.sh" "$flyby" $$ >"$work/foot.log" 2>&1 &
foot_pid=$!
trap 'kill "$foot_pid" 2>/dev/null; wait_bounded "$foot_pid" 10 "foot after SIGTERM" || true; stop_sway; cleanup' EXIT

# shot: the terminal's window in $work/shot.ppm.
shot() {
    local rect
    rect=$(sway_node "$foot_pid" x y width height) && [ -n "$rect" ] || return 1
    read -r x y wide high <<<"$rect"
    grim -t ppm -g "$x,$y ${wide}x$high" "$work/shot.ppm"
}

# picture_alone: the shot holds a picture, and everything lit lies within
# one 640x400 rectangle in the middle of the window (a cell's slack: the
# picture is centred in whole cells); the lit box goes to $work/why.
picture_alone() {
    shot || return 1
    python3 - "$work/shot.ppm" >"$work/why" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
magic, w, h, depth, pixels = data.split(maxsplit=4)
w, h = int(w), int(h)
xs, ys = set(), set()
for i in range(0, w * h * 3, 3):
    if pixels[i:i + 3] != b"\0\0\0":
        xs.add((i // 3) % w)
        ys.add((i // 3) // w)
if not xs:
    print("nothing lit")
    sys.exit(1)
box = (min(xs), min(ys), max(xs), max(ys))
print(f"lit from {box[0]},{box[1]} to {box[2]},{box[3]} in {w}x{h}")
left, top = (w - 640) // 2 - 14, (h - 400) // 2 - 28
sys.exit(0 if box[0] >= left and box[1] >= top and box[2] < left + 640 + 28 and box[3] < top + 400 + 56 else 1)
PY
}

# frames_alone COUNT WHAT: COUNT shots, each of another frame than the one
# before, each the picture alone.
frames_alone() {
    local left=$1 deadline=$((SECONDS + 60))
    : >"$work/last.ppm"
    while [ "$left" -gt 0 ] && [ "$SECONDS" -lt "$deadline" ]; do
        picture_alone || { fail "foot, $2: not the picture alone: $(cat "$work/why")"; return; }
        cmp -s "$work/shot.ppm" "$work/last.ppm" && continue
        cp "$work/shot.ppm" "$work/last.ppm"
        left=$((left - 1))
    done
    [ "$left" = 0 ] || fail "foot, $2: the picture stopped changing"
}

if ! poll 60 picture_alone; then
    fail "foot: the window is not the picture alone: $(cat "$work/why" 2>/dev/null)"
else
    frames_alone 8 focused
    # A window that takes the focus: foot draws an unfocused cursor as a
    # hollow box.
    foot --app-id=flyby-foot-other --window-size-chars=20x4 tail --pid=$$ -f /dev/null >/dev/null 2>&1 &
    other_pid=$!
    other_focused() { [ "$(sway_node "$other_pid" focused)" = True ]; }
    poll 20 other_focused || fail "foot: the other window never took the focus"
    # Its own cursor, hollow once it loses the focus, must not be taken for
    # flyby's: the two windows do not overlap.
    apart() {
        local a b
        a=$(sway_node "$foot_pid" x y width height) && b=$(sway_node "$other_pid" x y width height) || return 1
        read -r ax ay aw ah <<<"$a"
        read -r bx by bw bh <<<"$b"
        [ $((bx + bw)) -le "$ax" ] || [ $((ax + aw)) -le "$bx" ] || [ $((by + bh)) -le "$ay" ] || [ $((ay + ah)) -le "$by" ]
    }
    poll 10 apart || fail "foot: the other window covers flyby's"
    frames_alone 8 unfocused
    kill "$other_pid"
    wait_bounded "$other_pid" 10 "the other foot after SIGTERM" || true
    focused() { [ "$(sway_node "$foot_pid" focused)" = True ]; }
    poll 20 focused || fail "foot: the focus did not come back"
    frames_alone 8 "focused again"
    [ -f "$work/status" ] && fail "foot: flyby ended by itself: status $(cat "$work/status")"
    wl_type -M ctrl -k c -m ctrl
    poll 20 test -f "$work/status" || fail "foot: Ctrl+C did not end flyby"
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "foot: status $(cat "$work/status" 2>/dev/null): $(cat "$work/err")"
    cmp -s "$work/before" "$work/after" ||
        fail "foot: the modes differ after the end: $(diff "$work/before.all" "$work/after.all" | tr '\n' ' ')"
    picture_alone && fail "foot: the picture stays after the end"
fi
finish
