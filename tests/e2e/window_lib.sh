# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the window's end-to-end tests: a private Xvfb display, the
# programs under test, and helpers to drive and examine the window.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
require_tools Xvfb xdotool xwd convert python3
# The tests that source it use the variables it sets.
# shellcheck disable=SC2034
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

: "${FLYBY_BIN:?FLYBY_BIN names the directory of the built flyby}"
: "${WINDOW_TEST_BIN:?WINDOW_TEST_BIN names the directory of frame_dump}"
flyby="$FLYBY_BIN/flyby"
# shellcheck disable=SC2034 # for the tests that source this file
frame_dump="$WINDOW_TEST_BIN/frame_dump"
# shellcheck disable=SC2034 # for the tests that source this file
close_request="$WINDOW_TEST_BIN/window_close_request"

work=$(mktemp -d)
# The programs under test and the tools beside them keep what they write
# for later in the test's own folder, not the user's home: kitty its cache,
# and libdbus, with no session bus named, would start one for the X display
# (dbus-launch --autolaunch) that outlives the test.
mkdir "$work/test-home"
export HOME="$work/test-home" XDG_CACHE_HOME="$work/test-home/.cache" XDG_CONFIG_HOME="$work/test-home/.config" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
# In sanitizer builds: the session bus and OpenGL libraries that SDL loads
# keep a few allocations until exit; they are not flyby's. Their stacks run
# through libraries unloaded by then, so only full stacks name them. Under
# Wayland, SDL 2.26 keeps a few of its own (its outputs, the EGL it loads
# for every window) until exit, and Mesa's, made once under pthread_once
# in libraries SDL has unloaded by then, name no library at all.
printf 'leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:libSDL2-2.0.so\nleak:__pthread_once_slow\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
xvfb_pid=
flyby_pid=
failures=0

cleanup() {
    if [ -n "$flyby_pid" ]; then kill -KILL "$flyby_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill -CONT "$xvfb_pid" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        [ -s "$work/err" ] && { echo "flyby's last standard error:" >&2; tail -n 20 "$work/err" >&2; }
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# poll SECONDS COMMAND...: true as soon as COMMAND succeeds.
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Starts an Xvfb of our own. Xvfb picks a free display number itself and
# tells it through -displayfd, so tests running side by side never share or
# steal one another's server. It must not reset whenever its last client
# leaves, as it does by default: a run starting at that moment finds no
# display or loses it. Its root is white, so a window flyby has not drawn
# in yet (it has no background of its own) shows white. The screen is
# 1280x1024 unless given as WIDTHxHEIGHT; more sizes make more screens. At
# depth 24 unless $xvfb_depth says otherwise; with xvfb_tcp=1 it also
# listens on TCP, and $tcp_display names it there (localhost:N).
# shellcheck disable=SC2120  # the sizes are optional
start_xvfb() {
    local number_file="$work/xvfb.display" listen=-nolisten screens=() size
    [ "${xvfb_tcp:-0}" = 1 ] && listen=-listen
    for size in "${@:-1280x1024}"; do screens+=(-screen "$((${#screens[@]} / 3))" "${size}x${xvfb_depth:-24}"); done
    : >"$number_file"
    Xvfb -displayfd 3 "${screens[@]}" "$listen" tcp -noreset -wr 3>"$number_file" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if ! poll 30 test -s "$number_file"; then
        echo "cannot start Xvfb: $(cat "$work/xvfb.log")" >&2
        exit 1
    fi
    DISPLAY=":$(tr -d '[:space:]' <"$number_file")"; export DISPLAY
    # shellcheck disable=SC2034 # for the tests that source this file
    tcp_display="localhost$DISPLAY"
    unset WAYLAND_DISPLAY
    if ! poll 30 xdotool getdisplaygeometry >/dev/null 2>&1; then
        echo "Xvfb on $DISPLAY does not answer" >&2
        exit 1
    fi
}

# Ends the Xvfb start_xvfb started, before another is started.
stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait_bounded "$xvfb_pid" 10 "Xvfb after SIGTERM" || true; fi
    xvfb_pid=
}

# regex_quoted TEXT: TEXT as an extended regular expression that matches it
# and nothing else.
# shellcheck disable=SC2001  # one class of characters in one pass, which ${var//…} cannot
regex_quoted() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1"; }

# pids_in_env COMMAND_REGEX ENV_REGEX: the processes whose command line
# matches COMMAND_REGEX and whose environment has an entry matching all of
# ENV_REGEX: those that a server or daemon of this test started, where other
# tests run the same program beside it.
pids_in_env() {
    local pid
    for pid in $(pgrep -f -- "$1"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxE -- "$2" && echo "$pid"
    done
    return 0
}

# What a Wayland window must never bring into flyby: OpenGL and EGL, and
# LLVM, which Mesa's software drivers load and which is never unloaded.
gl_libraries='lib(GL|EGL|GLX|OpenGL|LLVM)[^/ ]*[.]so'
# gl_mapped PID: those libraries the process has mapped now.
gl_mapped() {
    awk -v libraries="/$gl_libraries" '$6 ~ libraries { print $6 }' "/proc/$1/maps" | sort -u | tr '\n' ' '
}
# gl_ever_loaded LOG...: those libraries ld.so loaded at any time of the
# run, from its LD_DEBUG=files logs (LD_DEBUG_OUTPUT), dlopen()ed and
# dlclose()d ones too; "no log" when there is none to read.
gl_ever_loaded() {
    [ -s "$1" ] || { echo "no log of ld.so's in $1"; return; }
    cat -- "$@" | { grep -oE "file=[^ ]*${gl_libraries}[^ ]*" || true; } | sed 's|^file=||; s|.*/||; s|;$||' | sort -u | tr '\n' ' '
}

# start_flyby [VAR=value...] -- [TEXT...]: runs flyby in the background with
# standard input from $flyby_stdin (default /dev/null); its output goes to
# $work/out and $work/err.
start_flyby() {
    local env_args=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do env_args+=("$1"); shift; done
    [ "$#" -gt 0 ] && shift
    env "${env_args[@]}" "$flyby" "$@" <"${flyby_stdin:-/dev/null}" >"$work/out" 2>"$work/err" &
    flyby_pid=$!
}

running() { kill -0 "$flyby_pid" 2>/dev/null; }
stopped() { ! running; }

# wait_exit SECONDS: sets `status` to flyby's exit status once it has ended
# within SECONDS, else to "running".
# shellcheck disable=SC2034 # status is the caller's to read
wait_exit() {
    status=running
    poll "$1" stopped || return 0
    status=0
    wait "$flyby_pid" || status=$?
    flyby_pid=
}

# key_until_ended KEY: presses KEY in the focused window and tells whether
# flyby has ended; polled, it presses the key until the run ends (keys in
# the short pause after a prompt are thrown away).
key_until_ended() { xdotool key "$1"; stopped; }

# Ends a flyby that is still running, without judging it.
kill_flyby() {
    if [ -n "$flyby_pid" ]; then
        kill -KILL "$flyby_pid" 2>/dev/null || true
        wait_bounded "$flyby_pid" 5 "flyby after SIGKILL" || true
        flyby_pid=
    fi
}

# window_of_flyby [NAME]: the id of flyby's window (its title NAME, flyby
# unless given) once it is mapped and flyby has drawn in it
# (empty after 30 s, or once flyby has ended). SDL maps a first window and
# replaces it by another while it sets up its renderer; only the one drawn
# in (not all white) is flyby's for good. Polled here: xdotool's own --sync
# looks only every half second.
# shellcheck disable=SC2120 # the window's title is optional
window_of_flyby() {
    local deadline=$((SECONDS + 30)) id
    while [ "$SECONDS" -lt "$deadline" ] && running; do
        for id in $(xdotool search --all --onlyvisible --pid "$flyby_pid" --name "^${1:-flyby}\$" 2>/dev/null); do
            if [ "$(xwd -silent -id "$id" 2>/dev/null | convert xwd:- -format '%[fx:minima<1]' info: 2>/dev/null)" = 1 ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.02
    done
    return 0
}

# frames_drawn WINDOW COUNT: true once the window's picture has changed
# COUNT times from what it shows now (at most 30 s): later frames drawn, so
# the run has passed the key tests between them.
frames_drawn() {
    local left=$2 deadline=$((SECONDS + 30))
    xwd -silent -id "$1" >"$work/drawn.xwd" 2>/dev/null || return 1
    while [ "$left" -gt 0 ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        xwd -silent -id "$1" >"$work/drawn.next.xwd" 2>/dev/null || return 1
        if ! cmp -s "$work/drawn.next.xwd" "$work/drawn.xwd"; then
            mv "$work/drawn.next.xwd" "$work/drawn.xwd"
            left=$((left - 1))
        fi
    done
}

# events_handled WINDOW: true once flyby has handled the events sent to it
# so far: the window is resized, and flyby paints all of it again (black,
# the picture blank) in the order the X server gave it the events. For a
# window whose picture is blank: idling before its first frame.
repainted_at() {
    screenshot "$1" "$work/repaint.ppm" && ppm_check size "$work/repaint.ppm" "$2" "$3" &&
        ! ppm_check lit "$work/repaint.ppm"
}
events_handled() {
    local geometry WIDTH HEIGHT
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
    eval "$geometry"
    local wide=$((WIDTH + 16)) high=$((HEIGHT + 16))
    xdotool windowsize "$1" "$wide" "$high" && poll 10 repainted_at "$1" "$wide" "$high"
}

# wake_ups PID: how often the process has gone to sleep of its own accord
# (flyby's waits wake at least every 100 ms).
wake_ups() { awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "/proc/$1/status" 2>/dev/null; }
# blocked PID: it does not wake up for a tenth of a second, asleep in a
# call that waits on something else (an X server that does not answer).
blocked() {
    local before
    before=$(wake_ups "$1")
    sleep 0.1
    [ -n "$before" ] && [ "$(wake_ups "$1")" = "$before" ]
}

focus() { xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"; }

# screenshot WINDOW FILE.ppm
screenshot() { xwd -silent -id "$1" | convert xwd:- -depth 8 "ppm:$2"; }

# shot_matches WINDOW REF SCALE LEFT TOP: a screenshot of the window holds
# the reference picture (poll it: the first frame may not be up yet); why
# not is in $work/why.
shot_matches() {
    screenshot "$1" "$work/shot.ppm" && ppm_check same "$work/shot.ppm" "$2" "$3" "$4" "$5" >"$work/why" 2>&1
}

# segments_of PID: the SysV shared memory segments PID made that are left.
segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid { print $1 }'; }

# ppm_check MODE ARGS...: checks of binary PPM files, in Python (no imaging
# library needed).
ppm_check() {
    python3 - "$@" <<'PY'
import sys

def images(data, name):
    """The images of a binary PPM stream, one after another: (w, h, pixels)."""
    pos = 0
    while pos < len(data):
        fields = []
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            start = pos
            while pos < len(data) and not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        assert fields[0] == b"P6" and fields[3] == b"255", name
        w, h = int(fields[1]), int(fields[2])
        yield w, h, data[pos + 1:pos + 1 + w * h * 3]
        pos += 1 + w * h * 3

def read(path):
    return next(images(open(path, "rb").read(), path))

def differing(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])

mode = sys.argv[1]
if mode == "same":  # same SHOT REF SCALE LEFT TOP: SHOT holds REF scaled at LEFT,TOP, black around it
    sw, sh, shot = read(sys.argv[2])
    rw, rh, ref = read(sys.argv[3])
    k, left, top = int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
    bad = 0
    for y in range(sh):
        for x in range(sw):
            px = shot[(y * sw + x) * 3:(y * sw + x) * 3 + 3]
            rx, ry = (x - left) // k, (y - top) // k
            if x >= left and y >= top and rx < rw and ry < rh:
                want = ref[(ry * rw + rx) * 3:(ry * rw + rx) * 3 + 3]
            else:
                want = b"\0\0\0"
            if px != want:
                bad += 1
    if bad:
        print(f"{bad} pixels differ ({sw}x{sh} shot, {rw}x{rh} reference at scale {k})")
        sys.exit(1)
elif mode == "lit":  # lit SHOT: some pixel is not black
    w, h, shot = read(sys.argv[2])
    sys.exit(0 if any(shot) else 1)
elif mode == "rows":  # rows SHOT TOP BOTTOM: the rows [TOP, BOTTOM) hold a white pixel
    w, h, shot = read(sys.argv[2])
    top, bottom = int(sys.argv[3]), int(sys.argv[4])
    sys.exit(0 if any(shot[i:i + 3] == b"\xff\xff\xff" for i in range(top * w * 3, bottom * w * 3, 3)) else 1)
elif mode == "frames":  # frames REFS SHOT...: each SHOT is a frame of the stream REFS, in order
    refs = [pixels for _, _, pixels in images(open(sys.argv[2], "rb").read(), sys.argv[2])]
    frame_of = {}
    for number, pixels in enumerate(refs, 1):
        frame_of.setdefault(pixels, []).append(number)
    last = 0  # the frame the previous shot showed; 0 before the first
    for path in sys.argv[3:]:
        w, h, shot = read(path)
        later = [n for n in frame_of.get(shot, []) if n >= last]
        if later:
            last = later[0]
            print(last)
            continue
        if last == 0 and not any(shot):
            continue  # the window before its first frame
        near = min(range(max(last, 1), min(last + 30, len(refs)) + 1), key=lambda n: differing(shot, refs[n - 1]))
        print(f"{path} is none of frames {max(last, 1)} to {len(refs)}; the nearest, frame {near}, "
              f"differs in {differing(shot, refs[near - 1])} pixels")
        sys.exit(1)
elif mode == "uniform":  # uniform SHOT: every pixel the same (a window not drawn in)
    w, h, shot = read(sys.argv[2])
    sys.exit(0 if shot == shot[:3] * (w * h) else 1)
elif mode == "pixel":  # pixel SHOT X Y RRGGBB
    w, h, shot = read(sys.argv[2])
    x, y = int(sys.argv[3]), int(sys.argv[4])
    sys.exit(0 if shot[(y * w + x) * 3:(y * w + x) * 3 + 3].hex() == sys.argv[5].lower() else 1)
elif mode == "size":  # size SHOT W H
    w, h, _ = read(sys.argv[2])
    sys.exit(0 if (w, h) == (int(sys.argv[3]), int(sys.argv[4])) else 1)
PY
}
