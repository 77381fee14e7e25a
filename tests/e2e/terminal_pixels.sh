# The pixel pictures in real terminals under Xvfb: xterm as a VT340 (sixel)
# and kitty (its graphics protocol) run flyby with a fixed clock; a
# screenshot of the terminal's window holds the recorder's first frame,
# pixel for pixel (sixel's half intensities a step off at most), centred;
# the probe's answers are no keys, a key typed before the start ends the
# run after its first frame, Ctrl+C ends it, and the modes are put back.
source "$(dirname "$0")/window_lib.sh"
set +e

for k in 1 2 3 4 5 6 7 8; do
    "$frame_dump" 12:34:56 "$k" "$work/ref$k.ppm" || { echo "frame_dump failed" >&2; exit 1; }
done
start_xvfb

# In the terminal: the modes before and after, flyby's status, and a pause
# after the end so that the terminal's screen can be looked at.
cat >"$work/in_terminal.sh" <<'RUN'
cd "$(dirname "$0")"
name=$1
shift
stty -a >"$name.before"
[ -n "${EARLY:-}" ] && { touch "$name.ready"; sleep 2; }
FLYBY_DISPLAY=terminal FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=${FRAME_MS:-60000} "$@" 2>"$name.err"
echo $? >"$name.status.part"
stty -a >"$name.after"
mv "$name.status.part" "$name.status"
sleep 30
RUN

term_pid=
window_of_terminal() { xdotool search --onlyvisible --class '^(XTerm|kitty)$' 2>/dev/null | tail -n 1; }
no_terminal_window() { [ -z "$(window_of_terminal)" ]; }
end_terminal() {
    [ -n "$term_pid" ] && { kill "$term_pid" 2>/dev/null; wait "$term_pid" 2>/dev/null; }
    term_pid=
    poll 10 no_terminal_window
}
trap 'end_terminal; cleanup' EXIT

# start_terminal NAME COMMAND...: the terminal, running in_terminal.sh NAME.
start_terminal() {
    local name=$1
    shift
    rm -f "$work/$name".*
    "$@" -e bash "$work/in_terminal.sh" "$name" "$flyby" >"$work/$name.terminal.log" 2>&1 &
    term_pid=$!
}
xterm_vt340() { xterm -ti vt340 -geometry 100x40+0+0 -fa Mono -fs 10 -bg black -fg white -b 0 "$@"; }
kitty_window() {
    LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o remember_window_size=no -o initial_window_width=900 \
        -o initial_window_height=640 -o background=#000000 -o window_padding_width=0 -o cursor_blink_interval=0 "$@"
}


# picture_at SHOT REF...: finds a reference frame in the shot by its lit
# pixels, at scale 1, and prints where it lies; fails when every reference
# differs from the shot in some pixel.
picture_at() {
    python3 - "$@" <<'PY'
import sys

def read(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]

def first_lit(w, h, px):
    for i in range(0, w * h * 3, 3):
        if px[i:i + 3] != b"\0\0\0":
            return (i // 3) % w, (i // 3) // w
    return None

def compare(shot, sw, sh, ref, rw, rh):
    s, r = first_lit(sw, sh, shot), first_lit(rw, rh, ref)
    if s is None or r is None:
        return None, "nothing lit"
    left, top = s[0] - r[0], s[1] - r[1]
    bad = 0
    for y in range(sh):
        row = y * sw
        for x in range(sw):
            got = shot[(row + x) * 3:(row + x) * 3 + 3]
            rx, ry = x - left, y - top
            want = ref[(ry * rw + rx) * 3:(ry * rw + rx) * 3 + 3] if 0 <= rx < rw and 0 <= ry < rh else b"\0\0\0"
            if got != want and any(abs(a - b) > 1 for a, b in zip(got, want)):
                bad += 1
    return (left, top), f"{bad} pixels differ from the frame placed at {left},{top}" if bad else ""

sw, sh, shot = read(sys.argv[1])
why = []
for path in sys.argv[2:]:
    rw, rh, ref = read(path)
    place, problem = compare(shot, sw, sh, ref, rw, rh)
    if place is not None and not problem:
        print(place[0], place[1], sw, sh)
        sys.exit(0)
    why.append(problem)
print("; ".join(why))
sys.exit(1)
PY
}

shot_holds_picture() {
    local id
    id=$(window_of_terminal)
    [ -n "$id" ] && screenshot "$id" "$work/shot.ppm" && picture_at "$work/shot.ppm" "$@" >"$work/place"
}

# check_terminal NAME COMMAND...: the picture shown exactly and centred, no
# end before a key, then a key ends it with the modes put back.
check_terminal() {
    local name=$1
    start_terminal "$@"
    poll 60 shot_holds_picture "$work/ref1.ppm" || { fail "$name: the picture is not the frame: $(cat "$work/place")"; end_terminal; return; }
    read -r left top wide high <"$work/place"
    # Centred in whole cells: within a cell of the middle, one row kept below.
    [ $((left - (wide - 640) / 2)) -le 20 ] && [ $(((wide - 640) / 2 - left)) -le 20 ] ||
        fail "$name: the picture is not centred across: at $left in $wide"
    [ $((top - (high - 400) / 2)) -le 40 ] && [ $(((high - 400) / 2 - top)) -le 40 ] ||
        fail "$name: the picture is not centred down: at $top in $high"
    sleep 2
    [ -f "$work/$name.status" ] && fail "$name: ended by itself (an answer taken as a key?), status $(cat "$work/$name.status")"
    # Ctrl+C: the frame is held for a minute, and only Ctrl+C ends its wait.
    focus "$(window_of_terminal)"
    xdotool key ctrl+c
    poll 20 test -f "$work/$name.status" || fail "$name: Ctrl+C did not end flyby"
    [ "$(cat "$work/$name.status" 2>/dev/null)" = 0 ] || fail "$name: status $(cat "$work/$name.status" 2>/dev/null): $(cat "$work/$name.err")"
    cmp -s "$work/$name.before" "$work/$name.after" || fail "$name: the modes differ after the end"
    shot_holds_picture "$work/ref1.ppm" && fail "$name: the picture stays after the end"
    end_terminal
}

# Later frames, each drawn as only the change over the one before: the
# terminal shows one of them exactly.
check_later() {
    local name=$1
    FRAME_MS=1500 start_terminal "$@"
    poll 30 shot_holds_picture "$work"/ref[2-8].ppm || fail "$name: no later frame shown exactly: $(cat "$work/place")"
    end_terminal
}

# SIGWINCH chooses again: a window too small for 640x400 gets braille, and
# the pixel picture comes back, exact, when the window grows again.
braille_shown() {
    local id
    id=$(window_of_terminal)
    screenshot "$id" "$work/shot.ppm" && ! picture_at "$work/shot.ppm" "$work/ref1.ppm" >/dev/null &&
        ppm_check lit "$work/shot.ppm"
}
check_resize() {
    local name=$1
    start_terminal "$@"
    poll 60 shot_holds_picture "$work/ref1.ppm" || { fail "$name: no picture"; end_terminal; return; }
    xdotool windowsize "$(window_of_terminal)" 500 300
    poll 30 braille_shown || fail "$name: no braille in a window too small"
    xdotool windowsize "$(window_of_terminal)" 800 680
    poll 30 shot_holds_picture "$work/ref1.ppm" || fail "$name: the pixel picture did not come back: $(cat "$work/place")"
    end_terminal
}

check_terminal xterm xterm_vt340
check_terminal kitty kitty_window
check_resize xterm-resize xterm_vt340
check_later xterm-later xterm_vt340
check_later kitty-later kitty_window

# A key typed before the start: after the probe, it still ends the run
# after its first frame.
EARLY=1 start_terminal early xterm_vt340
poll 30 test -f "$work/early.ready" || fail "early: the terminal did not start"
sleep 0.5
focus "$(window_of_terminal)"
xdotool key a
poll 20 test -f "$work/early.status" || fail "early: a key typed before the start did not end flyby"
[ "$(cat "$work/early.status" 2>/dev/null)" = 0 ] || fail "early: status $(cat "$work/early.status" 2>/dev/null)"
end_terminal

finish
