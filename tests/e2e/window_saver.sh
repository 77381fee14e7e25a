# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# flyby-saver in a window made for it (as xscreensaver makes one), in the
# root window and in one of its own: the recorder's frame for the same
# clock, letterboxed at the largest whole scale or shrunk in a preview;
# resizes and exposes followed; the quiet ends. A long frame time keeps the
# first frame on the screen while it is examined.
source "$(dirname "$0")/window_lib.sh"
require_tools timeout
start_xvfb
saver="$FLYBY_BIN/flyby-saver"
helper="$WINDOW_TEST_BIN/saver_window"
helper_pid=

# start_helper W H [input-only]: the helper's window, its id in $target;
# commands go to fd 7, answers come from fd 8.
start_helper() {
    rm -f "$work/to_helper" "$work/from_helper"
    mkfifo "$work/to_helper" "$work/from_helper"
    "$helper" "$@" <"$work/to_helper" >"$work/from_helper" &
    helper_pid=$!
    exec 7>"$work/to_helper" 8<"$work/from_helper"
    read -r -t 30 target <&8 || { fail "the helper made no window"; target=0; }
}
tell_helper() {
    local answer
    echo "$*" >&7
    { read -r -t 30 answer <&8 && [ "$answer" = ok ]; } || fail "the helper did not do: $*"
}
stop_helper() {
    exec 7>&- 8<&-
    wait_bounded "$helper_pid" 10 "the helper after its commands ended" || true
    helper_pid=
}

# start_saver [VAR=value...] -- [OPTION...]
start_saver() {
    local env_args=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do env_args+=("$1"); shift; done
    [ "$#" -gt 0 ] && shift
    env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 "${env_args[@]}" "$saver" "$@" \
        </dev/null >"$work/out" 2>"$work/err" &
    flyby_pid=$!
}

# A binary PPM of the window (or the root window for "root").
shot() {
    if [ "$1" = root ]; then xwd -silent -root; else xwd -silent -id "$1"; fi |
        convert xwd:- -depth 8 "ppm:$work/shot.ppm"
}
# shows WINDOW SCALE LEFT TOP: the reference frame at SCALE, black around it.
shows() { shot "$1" && ppm_check same "$work/shot.ppm" "$work/ref.ppm" "$2" "$3" "$4" >"$work/why" 2>&1; }

# shows_shrunk WINDOW W H: the reference frame shrunk to W x H at 0,0 by the
# any-lit rule (a pixel takes its block's first lit pixel, row by row).
shows_shrunk() {
    shot "$1" && python3 - "$work/shot.ppm" "$work/ref.ppm" "$2" "$3" >"$work/why" 2>&1 <<'PY'
import sys
import re
def read(path):
    data = open(path, "rb").read()
    header = re.match(rb"P6(?:\s+|#[^\n]*\n)+(\d+)(?:\s+|#[^\n]*\n)+(\d+)(?:\s+|#[^\n]*\n)+255\s", data)
    w, h = int(header.group(1)), int(header.group(2))
    return w, h, data[header.end():header.end() + w * h * 3]
sw, sh, shot = read(sys.argv[1])
rw, rh, ref = read(sys.argv[2])
w, h = int(sys.argv[3]), int(sys.argv[4])
bad = 0
for ty in range(h):
    for tx in range(w):
        want = b"\0\0\0"
        for y in range(ty * rh // h, (ty + 1) * rh // h):
            row = [ref[(y * rw + x) * 3:(y * rw + x) * 3 + 3] for x in range(tx * rw // w, (tx + 1) * rw // w)]
            lit = [p for p in row if p != b"\0\0\0"]
            if lit:
                want = lit[0]
                break
        if shot[(ty * sw + tx) * 3:(ty * sw + tx) * 3 + 3] != want:
            bad += 1
if bad:
    print(f"{bad} of {w * h} pixels differ from the shrunk reference")
    sys.exit(1)
PY
}

# start_drawing_saver [VAR=value...] -- [OPTION...]: the saver started in the
# helper's window wiped to its grey (an expose while no saver draws), then
# waited for until it has drawn there: set up, and watching the window.
drawn_in() { shot "$target" && ! ppm_check pixel "$work/shot.ppm" 0 0 404040; }
start_drawing_saver() {
    tell_helper cover
    tell_helper uncover
    { shot "$target" && ppm_check pixel "$work/shot.ppm" 0 0 404040; } || fail "the window was not wiped grey"
    start_saver "$@"
    poll 30 drawn_in || fail "flyby-saver $*: nothing drawn in the window"
}

# elapsed_ms START_NS
elapsed_ms() { echo $((($(date +%s%N) - $1) / 1000000)); }

"$frame_dump" 12:34:56 1 "$work/ref.ppm"

# The window's sizes: whole scales with black bars, and a preview.
for size in "640 400 1 0 0" "1280 800 2 0 0" "1300 820 2 10 10" "700 500 1 30 50"; do
    # shellcheck disable=SC2086 # split into its numbers on purpose
    set -- $size
    start_helper "$1" "$2"
    start_saver -- -window-id "$target"
    poll 30 shows "$target" "$3" "$4" "$5" || fail "${1}x$2: $(cat "$work/why")"
    kill_flyby
    stop_helper
done
start_helper 320 200
start_saver -- --window-id "$target"
poll 30 shows_shrunk "$target" 320 200 || fail "the 320x200 preview: $(cat "$work/why")"
kill_flyby
stop_helper

# XSCREENSAVER_WINDOW names the window; the picture follows a resize, and an
# expose (no new frame comes meanwhile) brings the whole picture back.
start_helper 640 400
start_saver XSCREENSAVER_WINDOW="$target" --
poll 30 shows "$target" 1 0 0 || fail "XSCREENSAVER_WINDOW: $(cat "$work/why")"
tell_helper size 1300 820
poll 30 shows "$target" 2 10 10 || fail "after the resize to 1300x820: $(cat "$work/why")"
tell_helper size 320 200
poll 30 shows_shrunk "$target" 320 200 || fail "after the resize to 320x200: $(cat "$work/why")"
tell_helper size 640 400
tell_helper cover
tell_helper uncover
poll 30 shows "$target" 1 0 0 || fail "after an expose: $(cat "$work/why")"
running || fail "the saver ended by itself"

# SIGTERM, SIGINT and SIGHUP: a quiet end with 0, within half a second.
for signal in TERM INT HUP; do
    [ -n "$flyby_pid" ] || start_drawing_saver XSCREENSAVER_WINDOW="$target" -- -delay 99999999
    start=$(date +%s%N)
    kill -"$signal" "$flyby_pid"
    wait_exit 10
    took=$(elapsed_ms "$start")
    [ "$status" = 0 ] || fail "SIG$signal: status $status, want 0"
    [ "$took" -le 500 ] || fail "SIG$signal: ended after $took ms, want at most 500"
    [ -s "$work/err" ] && fail "SIG$signal: it wrote $(cat "$work/err")"
done

# --fps: a line of white text in the picture's top rows.
start_saver FLYBY_FRAME_MS=20 -- --window-id "$target" --fps
fps_shown() { shot "$target" && ppm_check rows "$work/shot.ppm" 0 16; }
poll 30 fps_shown || fail "--fps shows no frame rate"
kill_flyby

# The window destroyed: a quiet end with 0.
start_drawing_saver -- --window-id "$target" --delay 500
tell_helper destroy
wait_exit 5
[ "$status" = 0 ] || fail "the window destroyed: status $status, want 0"
[ -s "$work/err" ] && fail "the window destroyed: it wrote $(cat "$work/err")"
stop_helper

# The root window: the picture at scale 2, centred on the 1280x1024 screen.
start_saver -- -root
poll 30 shows root 2 0 112 || fail "--root: $(cat "$work/why")"
kill -TERM "$flyby_pid"
wait_exit 5
[ "$status" = 0 ] || fail "--root then SIGTERM: status $status, want 0"

# A window of its own when none is named, reversed: its first frame is
# flyby's with the text "-".
"$frame_dump" 12:34:56 1 "$work/ref.ppm" -
start_saver -- --reverse
own=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$flyby_pid" --name '^flyby-saver$' | head -n 1)
[ -n "$own" ] || fail "no window of its own"
[ -z "$own" ] || poll 30 shows "$own" 1 0 0 || fail "its own window, reversed: $(cat "$work/why")"
kill -TERM "$flyby_pid"
wait_exit 5
[ "$status" = 0 ] || fail "its own window then SIGTERM: status $status, want 0"

# flyby's settings are not the saver's: bad values meant for flyby's window
# or terminal leave it drawing as ever; a bad one of its own is refused.
"$frame_dump" 12:34:56 1 "$work/ref.ppm"
start_helper 640 400
start_saver FLYBY_SCALE=abc FLYBY_DISPLAY=bogus FLYBY_COLOURS=3 FLYBY_FULLSCREEN=yes FLYBY_TERMINAL_GRAPHICS=x \
    -- --window-id "$target"
shows_or_ended() { stopped || shows "$target" 1 0 0; }
poll 30 shows_or_ended || true
if stopped; then
    wait_exit 0
    fail "with flyby's settings set badly: status $status: $(cat "$work/err")"
elif ! shows "$target" 1 0 0; then
    fail "with flyby's settings set badly: $(cat "$work/why")"
fi
kill_flyby
for setting in FLYBY_CLOCK=25:00:00 FLYBY_FRAME_MS=0 FLYBY_PASS_US=x; do
    status=0
    env "$setting" "$saver" --window-id "$target" </dev/null >/dev/null 2>"$work/err" || status=$?
    { [ "$status" = 64 ] && grep -q "^flyby-saver: bad ${setting%%=*}=" "$work/err"; } ||
        fail "$setting: status $status: $(cat "$work/err")"
done
stop_helper

# An InputOnly window takes no drawing: refused with 69 and one line.
start_helper 640 400 input-only
status=0
timeout 20 "$saver" --window-id "$target" </dev/null >/dev/null 2>"$work/err" || status=$?
{ [ "$status" = 69 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^flyby-saver: .*InputOnly' "$work/err"; } ||
    fail "an InputOnly window: status $status, want 69 and one line: $(cat "$work/err")"
stop_helper

# Bad options and windows: 64 or 69 and one line that says why.
for case in "64|--delay x" "64|--delay 100000000" "64|--colours 4" "64|--window-id 0" "64|--frobnicate" \
            "64|stray" "69|--window-id 0x1fffffff"; do
    want=${case%%|*}
    status=0
    # shellcheck disable=SC2086
    "$saver" ${case#*|} </dev/null >/dev/null 2>"$work/err" || status=$?
    [ "$status" = "$want" ] || fail "flyby-saver ${case#*|}: status $status, want $want"
    grep -q '^flyby-saver: ' "$work/err" || fail "flyby-saver ${case#*|}: no message: $(cat "$work/err")"
done
status=0
XSCREENSAVER_WINDOW=junk "$saver" </dev/null >/dev/null 2>"$work/err" || status=$?
{ [ "$status" = 64 ] && grep -q XSCREENSAVER_WINDOW "$work/err"; } ||
    fail "XSCREENSAVER_WINDOW=junk: status $status: $(cat "$work/err")"

# The settings page offers only options the program takes: each arg and
# arg-set of flyby-saver.xml, with --help after it, is accepted (exit 0).
xml="$(dirname "$0")/../../packaging/flyby-saver.xml"
python3 - "$xml" >"$work/xml_args" <<'PY' || fail "flyby-saver.xml does not parse"
import sys, xml.etree.ElementTree as ET
for element in ET.parse(sys.argv[1]).iter():
    for name in ("arg", "arg-set", "arg-unset"):
        if name in element.attrib:
            print(element.attrib[name].replace("%", str(element.attrib.get("default", "1"))))
PY
[ -s "$work/xml_args" ] || fail "flyby-saver.xml offers no options"
while read -r args; do
    # shellcheck disable=SC2086
    "$saver" $args --help >/dev/null 2>&1 || fail "flyby-saver.xml offers $args, which flyby-saver refuses"
done <"$work/xml_args"

finish
