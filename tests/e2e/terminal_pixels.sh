#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck source-path=SCRIPTDIR
# The pixel pictures in real terminals under Xvfb: xterm as a VT340 (sixel)
# and kitty (its graphics protocol) run flyby with a fixed clock; a
# screenshot of the terminal's window holds the recorder's first frame,
# pixel for pixel (sixel's half intensities a step off at most), centred;
# the probe's answers are no keys, a key typed before the start ends the
# run after its first frame, Ctrl+C ends it, and the modes are put back.
#
# One part a run, named by TERMINAL_PIXELS_PART, so that the parts run side
# by side, each with an X server and a terminal of its own:
#   xterm, kitty    the first frame, centred; Ctrl+C; the modes
#   kitty_scale2    the same in a kitty large enough for scale 2
#   xterm_later, kitty_later
#                   later frames, drawn as changes, shown exactly
#   xterm_resize    SIGWINCH: braille when too small, pixels again after
#   xterm_early     a key typed before the start
#   kitty_busy      kitty on a core that busy loops share, started several
#                   times: its answers come late, the pixel picture each time
# shellcheck source=window_lib.sh
source "$(dirname "$0")/window_lib.sh"
set +e

part=${TERMINAL_PIXELS_PART:?TERMINAL_PIXELS_PART names the part to run}
# The part's own terminal: its name begins the part's.
require_tools "${part%%_*}" script
case $part in
kitty_scale2) start_xvfb 1600x1200 ;;
*) start_xvfb ;;
esac

# In the terminal: the modes before and after, flyby's pid and status, and
# then the terminal kept open (the shell blocked on a pipe nobody writes)
# so that its screen can be looked at. flyby starts at once, whether or not
# the terminal is ready to answer it (kitty, still setting itself up,
# answers later than the first picture waits). For an early key flyby
# starts once the terminal has answered a request of the script's own, so
# that it is up; the terminal then takes single bytes, and flyby starts
# only once the key waits in its input.
cat >"$work/in_terminal.sh" <<'RUN'
cd "$(dirname "$0")"
name=$1
shift
mkfifo "$name.hold"
if [ -n "${EARLY:-}" ]; then
    modes=$(stty -g)
    stty raw -echo
    printf '\033[c'
    IFS= read -r -d c -t 30 _ || { stty "$modes"; echo "no answer" >"$name.status"; : <"$name.hold"; exit; }
    stty "$modes"
    stty -icanon -echo min 1 time 0
    touch "$name.ready"
    python3 -c 'import select, sys; sys.exit(0 if select.select([0], [], [], 30)[0] else 1)' ||
        { echo "no key" >"$name.status"; : <"$name.hold"; exit; }
fi
stty -a >"$name.before"
# A terminal still busy with what came before: the probe waits behind it.
[ -n "${FLOOD:-}" ] && head -c "$FLOOD" /dev/zero | tr '\0' x
FLYBY_DISPLAY=terminal FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=${FRAME_MS:-60000} \
    sh -c 'echo $$ >"$0.pid"; exec "$@"' "$name" "$@" 2>"$name.err"
echo $? >"$name.status.part"
stty -a >"$name.after"
mv "$name.status.part" "$name.status"
: <"$name.hold"
RUN

term_pid=
window_of_terminal() { xdotool search --onlyvisible --class '^(XTerm|kitty)$' 2>/dev/null | tail -n 1; }
no_terminal_window() { [ -z "$(window_of_terminal)" ]; }
flyby_of() { [ -s "$work/$1.pid" ] && cat "$work/$1.pid"; }
flyby_gone() { local pid; pid=$(flyby_of "$1") || return 0; ! kill -0 "$pid" 2>/dev/null; }
# end_terminal NAME: the terminal ends, its window goes, and flyby with it
# (the terminal hangs up on it).
end_terminal() {
    [ -n "$term_pid" ] || return 0
    kill "$term_pid" 2>/dev/null
    wait_bounded "$term_pid" 10 "$1: the terminal after SIGTERM"
    term_pid=
    poll 10 no_terminal_window || fail "$1: the terminal's window stays after it ended"
    poll 10 flyby_gone "$1" || { fail "$1: flyby outlived its terminal"; kill -KILL "$(flyby_of "$1")"; }
}
trap 'end_terminal "$part"; cleanup' EXIT

# start_terminal NAME COMMAND...: the terminal, running in_terminal.sh NAME;
# COMMAND execs the terminal, so that term_pid is the terminal itself.
start_terminal() {
    local name=$1
    shift
    rm -f "$work/$name".*
    "$@" -e bash "$work/in_terminal.sh" "$name" "$flyby" >"$work/$name.terminal.log" 2>&1 &
    term_pid=$!
}
xterm_vt340() { exec xterm -ti vt340 -geometry 100x40+0+0 -fa Mono -fs 10 -bg black -fg white -b 0 "$@"; }
# kitty_window [WIDTH HEIGHT] COMMAND...: 900x640 unless given; on the
# core PIN_CORE alone when it is set.
kitty_window() {
    local wide=900 high=640 pin=()
    [[ $1 =~ ^[0-9]+$ ]] && { wide=$1 high=$2; shift 2; }
    [ -n "${PIN_CORE:-}" ] && pin=(taskset -c "$PIN_CORE")
    LIBGL_ALWAYS_SOFTWARE=1 exec "${pin[@]}" kitty --config NONE -o remember_window_size=no -o initial_window_width="$wide" \
        -o initial_window_height="$high" -o background=#000000 -o window_padding_width=0 -o cursor_blink_interval=0 "$@"
}

# picture_at SCALE SHOT REF...: finds a reference frame in the shot at the
# scale by its first lit pixel, and prints where it lies; fails when every
# reference differs from the shot in some pixel.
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

BLACK = b"\0\0\0"

def compare(k, shot, sw, sh, ref, rw, rh):
    s, r = first_lit(sw, sh, shot), first_lit(rw, rh, ref)
    if s is None or r is None:
        return None, "nothing lit"
    left, top = s[0] - k * r[0], s[1] - k * r[1]
    bad = 0
    for y in range(sh):
        got = shot[y * sw * 3:(y + 1) * sw * 3]
        ry = (y - top) // k if y >= top else -1
        if 0 <= ry < rh:
            source = ref[ry * rw * 3:(ry + 1) * rw * 3]
            scaled = b"".join(source[i:i + 3] * k for i in range(0, len(source), 3))
            row = BLACK * left + scaled if left >= 0 else scaled[-left * 3:]
            want = (row + BLACK * sw)[:sw * 3]
        else:
            want = BLACK * sw
        if got == want:
            continue
        for x in range(0, sw * 3, 3):
            a, b = got[x:x + 3], want[x:x + 3]
            if a != b and any(abs(p - q) > 1 for p, q in zip(a, b)):
                bad += 1
    return (left, top), f"{bad} pixels differ from the frame placed at {left},{top} at scale {k}" if bad else ""

k = int(sys.argv[1])
sw, sh, shot = read(sys.argv[2])
why = []
for path in sys.argv[3:]:
    rw, rh, ref = read(path)
    place, problem = compare(k, shot, sw, sh, ref, rw, rh)
    if place is not None and not problem:
        print(place[0], place[1], sw, sh)
        sys.exit(0)
    why.append(problem)
print("; ".join(why))
sys.exit(1)
PY
}

# shot_holds_picture SCALE REF...
shot_holds_picture() {
    local id
    id=$(window_of_terminal)
    [ -n "$id" ] && screenshot "$id" "$work/shot.ppm" && picture_at "$1" "$work/shot.ppm" "${@:2}" >"$work/place" 2>&1
}

# picture_gone SCALE: the terminal shows something else than the first frame.
picture_gone() { local id; id=$(window_of_terminal) && screenshot "$id" "$work/shot.ppm" && ! picture_at "$1" "$work/shot.ppm" "$work/ref1.ppm" >/dev/null; }

references() {
    local k
    for k in "$@"; do
        "$frame_dump" 12:34:56 "$k" "$work/ref$k.ppm" || { echo "frame_dump failed" >&2; exit 1; }
    done
}

# check_terminal NAME SCALE COMMAND...: the picture shown exactly at the
# scale and centred, then Ctrl+C ends it with the modes put back.
check_terminal() {
    local name=$1 k=$2
    shift 2
    references 1
    start_terminal "$name" "$@"
    poll 60 shot_holds_picture "$k" "$work/ref1.ppm" ||
        { fail "$name: the picture is not the frame: $(cat "$work/place")"; end_terminal "$name"; return; }
    read -r left top wide high <"$work/place"
    # Centred in whole cells: within a cell of the middle, one row kept below.
    local off_across=$((left - (wide - 640 * k) / 2)) off_down=$((top - (high - 400 * k) / 2))
    if [ "${off_across#-}" -gt 20 ]; then fail "$name: the picture is not centred across: at $left in $wide"; fi
    if [ "${off_down#-}" -gt 40 ]; then fail "$name: the picture is not centred down: at $top in $high"; fi
    [ -f "$work/$name.status" ] && fail "$name: ended by itself, status $(cat "$work/$name.status")"
    # Ctrl+C: the frame is held for a minute, and only Ctrl+C ends its wait.
    focus "$(window_of_terminal)"
    xdotool key ctrl+c
    poll 20 test -f "$work/$name.status" || fail "$name: Ctrl+C did not end flyby"
    [ "$(cat "$work/$name.status" 2>/dev/null)" = 0 ] || fail "$name: status $(cat "$work/$name.status" 2>/dev/null): $(cat "$work/$name.err")"
    cmp -s "$work/$name.before" "$work/$name.after" || fail "$name: the modes differ after the end"
    poll 10 picture_gone "$k" || fail "$name: the picture stays after the end"
    end_terminal "$name"
}

# Later frames, each drawn as only the change over the one before: the
# terminal shows one of them exactly. The first frame's key test has let
# the run go on, so the probe's answers were not taken for a key.
check_later() {
    local name=$1
    shift
    references 2 3 4 5 6 7 8
    FRAME_MS=1500 start_terminal "$name" "$@"
    poll 60 shot_holds_picture 1 "$work"/ref[2-8].ppm || fail "$name: no later frame shown exactly: $(cat "$work/place")"
    [ -f "$work/$name.status" ] && fail "$name: ended by itself (an answer taken as a key?), status $(cat "$work/$name.status")"
    end_terminal "$name"
}

# SIGWINCH chooses again: a window too small for 640x400 gets braille, and
# the pixel picture comes back, exact, when the window grows again.
braille_shown() {
    local id
    id=$(window_of_terminal)
    screenshot "$id" "$work/shot.ppm" && ! picture_at 1 "$work/shot.ppm" "$work/ref1.ppm" >/dev/null &&
        ppm_check lit "$work/shot.ppm"
}
check_resize() {
    local name=$1
    shift
    references 1
    start_terminal "$name" "$@"
    poll 60 shot_holds_picture 1 "$work/ref1.ppm" || { fail "$name: no picture"; end_terminal "$name"; return; }
    xdotool windowsize "$(window_of_terminal)" 500 300
    poll 30 braille_shown || fail "$name: no braille in a window too small"
    xdotool windowsize "$(window_of_terminal)" 800 680
    poll 30 shot_holds_picture 1 "$work/ref1.ppm" || fail "$name: the pixel picture did not come back: $(cat "$work/place")"
    end_terminal "$name"
}

# A key typed before the start: flyby starts with it waiting, reads it
# among the probe's answers, and ends the run after its first frame (long
# before the frame's minute is up).
check_early() {
    local name=$1
    shift
    EARLY=1 start_terminal "$name" "$@"
    poll 30 test -f "$work/$name.ready" || { fail "$name: the terminal did not start"; return; }
    focus "$(window_of_terminal)"
    xdotool key a
    poll 20 test -f "$work/$name.status" || fail "$name: a key typed before the start did not end flyby"
    [ "$(cat "$work/$name.status" 2>/dev/null)" = 0 ] || fail "$name: status $(cat "$work/$name.status" 2>/dev/null)"
    end_terminal "$name"
}

# kitty and flyby on a core shared with busy loops (bounded, and ended when
# the test ends): kitty answers the probe long after the first picture, and
# each of several starts still shows the pixel picture, exactly.
busy_pids=()
stop_busy() {
    local pid
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null; done
    busy_pids=()
}
check_busy() {
    local name=$1 core start
    shift
    core=$(taskset -cp $$ | sed 's/.*: //; s/[,-].*//')
    for _ in $(seq 12); do
        taskset -c "$core" timeout 240 sh -c 'while :; do :; done' &
        busy_pids+=($!)
    done
    trap 'stop_busy; end_terminal "$part"; cleanup' EXIT
    references 1
    for start in 1 2 3; do
        FLOOD=1000000 PIN_CORE=$core start_terminal "$name" "$@"
        poll 90 shot_holds_picture 1 "$work/ref1.ppm" ||
            fail "$name, start $start: the picture is not the frame: $(cat "$work/place")"
        end_terminal "$name"
    done
    stop_busy
}

case $part in
xterm) check_terminal xterm 1 xterm_vt340 ;;
kitty) check_terminal kitty 1 kitty_window ;;
kitty_scale2) check_terminal kitty_scale2 2 kitty_window 1400 900 ;;
xterm_later) check_later xterm_later xterm_vt340 ;;
kitty_later) check_later kitty_later kitty_window ;;
xterm_resize) check_resize xterm_resize xterm_vt340 ;;
xterm_early) check_early xterm_early xterm_vt340 ;;
kitty_busy) check_busy kitty_busy kitty_window ;;
*) echo "no part $part" >&2; exit 2 ;;
esac

finish
