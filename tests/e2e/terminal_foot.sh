# flyby's sixel picture in foot, a Wayland terminal, under a headless sway:
# the terminal's window holds the first frame pixel for pixel at scale 1
# and nothing else (no cursor, hollow or filled, anywhere), Ctrl+C ends
# the run with 0, and the terminal's modes and screen are put back.
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/sway_lib.sh"
require_tools foot script

"$frame_dump" 12:34:56 1 "$work/ref.ppm"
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
FLYBY_DISPLAY=terminal FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 "$1" 2>err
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

# shot_is_picture: the terminal's window holds the frame at scale 1 where
# its first lit pixel says, black everywhere else.
shot_is_picture() {
    local rect place
    rect=$(sway_node "$foot_pid" x y width height) && [ -n "$rect" ] || return 1
    set -- $rect
    grim -t ppm -g "$1,$2 $3x$4" "$work/shot.ppm" || return 1
    place=$(python3 - "$work/shot.ppm" "$work/ref.ppm" <<'PY'
import sys
def read(path):
    data = open(path, "rb").read()
    magic, w, h, depth, pixels = data.split(maxsplit=4)
    return int(w), int(h), pixels
def first_lit(w, px):
    i = next((i for i in range(0, len(px), 3) if px[i:i + 3] != b"\0\0\0"), None)
    return None if i is None else ((i // 3) % w, (i // 3) // w)
sw, sh, shot = read(sys.argv[1])
rw, rh, ref = read(sys.argv[2])
s, r = first_lit(sw, shot), first_lit(rw, ref)
print("0 0" if s is None else f"{s[0] - r[0]} {s[1] - r[1]}")
PY
    ) && ppm_check same "$work/shot.ppm" "$work/ref.ppm" 1 $place >"$work/why" 2>&1
}

if ! poll 60 shot_is_picture; then
    fail "foot: the window is not the frame alone: $(cat "$work/why" 2>/dev/null)"
else
    # A window that takes the focus: foot draws an unfocused cursor as a
    # hollow box, so the picture alone must stay.
    foot --app-id=flyby-foot-other --window-size-chars=20x4 tail --pid=$$ -f /dev/null >/dev/null 2>&1 &
    other_pid=$!
    other_focused() { [ "$(sway_node "$other_pid" focused)" = True ]; }
    poll 20 other_focused || fail "foot: the other window never took the focus"
    poll 10 shot_is_picture || fail "foot, unfocused: the window is not the frame alone: $(cat "$work/why")"
    kill "$other_pid"
    wait_bounded "$other_pid" 10 "the other foot after SIGTERM" || true
    focused() { [ "$(sway_node "$foot_pid" focused)" = True ]; }
    poll 20 focused || fail "foot: the focus did not come back"
    [ -f "$work/status" ] && fail "foot: flyby ended by itself: status $(cat "$work/status")"
    # The frame is held for a minute; Ctrl+C ends its wait at once.
    wl_type -M ctrl -k c -m ctrl
    poll 20 test -f "$work/status" || fail "foot: Ctrl+C did not end flyby"
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "foot: status $(cat "$work/status" 2>/dev/null): $(cat "$work/err")"
    cmp -s "$work/before" "$work/after" ||
        fail "foot: the modes differ after the end: $(diff "$work/before.all" "$work/after.all" | tr '\n' ' ')"
    shot_is_picture && fail "foot: the picture stays after the end"
fi
finish
