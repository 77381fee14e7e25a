# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The window on the other headless Wayland compositors: under KDE's KWin at
# output scale 1.5 the picture exact in the output's own pixels (KWin's own
# screenshot, at native resolution); under GNOME's mutter a run with no
# OpenGL library mapped that SIGTERM ends with 143. Each compositor runs in
# a session bus and a runtime folder of its own; a compositor that is not
# installed skips its part, and the test when neither is.
source "$(dirname "$0")/skip_lib.sh"
source "$(dirname "$0")/window_lib.sh"

compositor_pid=   # the compositor itself, inside its dbus-run-session
session_pid=      # the dbus-run-session around it
stop_compositor() {
    if [ -n "$compositor_pid" ]; then kill "$compositor_pid" 2>/dev/null || true; fi
    if [ -n "$session_pid" ]; then wait "$session_pid" 2>/dev/null || true; fi
    compositor_pid=""
    session_pid=""
}
trap 'stop_compositor; cleanup' EXIT

# start_compositor NAME SOCKET ENV... -- COMMAND...: COMMAND in a session bus
# of its own, in the runtime folder $work/NAME; true once SOCKET is there.
start_compositor() {
    local name=$1 socket=$2 env_args=()
    shift 2
    while [ "$1" != "--" ]; do env_args+=("$1"); shift; done
    shift
    runtime=$work/$name
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    # shellcheck disable=SC2016 # expanded by the inner shell
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" "${env_args[@]}" \
        dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0/bus"; echo $$ >"$0/pid"; exec "$@"' \
        "$runtime" "$@" >"$runtime/log" 2>&1 &
    session_pid=$!
    socket_up() { [ -S "$runtime/$socket" ] && [ -s "$runtime/pid" ] && [ -s "$runtime/bus" ]; }
    if ! poll 30 socket_up; then
        fail "$name: no Wayland socket: $(tail -n 5 "$runtime/log")"
        return 1
    fi
    compositor_pid=$(cat "$runtime/pid")
}

# gl_mapped PID: the OpenGL libraries the process has mapped.
gl_mapped() { awk '$6 ~ /\/lib(GL|EGL|GLX|OpenGL)[^\/]*\.so/ { print $6 }' "/proc/$1/maps" | sort -u | tr '\n' ' '; }
# painted PID: the process has made its Wayland buffers (it paints in them
# as soon as they are made).
painted() { grep -q 'memfd:flyby-wayland' "/proc/$1/maps" 2>/dev/null; }

ran=0

# KWin's screenshots are answered only to a program that a desktop file in
# its service cache names as allowed the interface, and KWin reads the first
# desktop file that names the program: the interpreter of the screenshot
# script is a copy of python3 of its own, named by no other desktop file
# (Debian's python3.11.desktop names the installed one). kwin_wayland is run
# from a copy too:
# Debian gives the installed one a file capability, and a process whose
# bounding set lacks it (a container) cannot execute such a file.
kwin_python=
for candidate in /usr/bin/python3 "$(command -v python3)"; do
    if [ -x "$candidate" ] && "$candidate" -c 'import dbus' 2>/dev/null; then kwin_python=$(readlink -f "$candidate"); break; fi
done
if command -v kwin_wayland >/dev/null && command -v kbuildsycoca5 >/dev/null && command -v dbus-run-session >/dev/null &&
    [ -n "$kwin_python" ]; then
    ran=1
    cp "$kwin_python" "$work/flyby-screenshot"
    kwin_python=$work/flyby-screenshot
    kwin_data=$work/kwin-data
    mkdir -p "$kwin_data/applications" "$work/kwin-cache" "$work/kwin-config"
    printf '[Desktop Entry]\nType=Application\nName=flyby test screenshot\nExec=%s\nNoDisplay=true\n%s\n' \
        "$kwin_python" "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" \
        >"$kwin_data/applications/flyby-test-screenshot.desktop"
    kde_env=(XDG_DATA_HOME="$kwin_data" XDG_CACHE_HOME="$work/kwin-cache" XDG_CONFIG_HOME="$work/kwin-config"
        QT_QPA_PLATFORM=offscreen)
    env -i PATH="$PATH" HOME="$work" "${kde_env[@]}" kbuildsycoca5 --noincremental >"$work/sycoca.log" 2>&1 ||
        fail "kbuildsycoca5: $(tail -n 3 "$work/sycoca.log")"
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    # kwin_shot OUT.ppm: the whole output in its own pixels.
    kwin_shot() {
        DBUS_SESSION_BUS_ADDRESS=$(cat "$runtime/bus") "$kwin_python" - "$1" <<'PY'
import dbus, os, sys
bus = dbus.SessionBus()
shots = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2")
r, w = os.pipe()
meta = shots.CaptureWorkspace({"native-resolution": True}, dbus.types.UnixFd(w))
os.close(w)
chunks = []
while chunk := os.read(r, 1 << 20):
    chunks.append(chunk)
data = b"".join(chunks)
width, height, stride = int(meta["width"]), int(meta["height"]), int(meta["stride"])
assert meta.get("type", "raw") == "raw" and int(meta["format"]) in (4, 5, 6), meta  # QImage's 32-bit xRGB words
out = bytearray()
for y in range(height):
    row = data[y * stride:y * stride + width * 4]
    out += bytes(b for x in range(0, width * 4, 4) for b in (row[x + 2], row[x + 1], row[x]))
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(out))
PY
    }
    # kwin_shows REF: the output shows REF at a whole scale, black around
    # it; where is found from the lit pixels of both.
    kwin_shows() {
        local shot=$work/kwin.ppm ref_box shot_box
        kwin_shot "$shot" 2>"$work/why" || return 1
        ref_box=$(convert "$1" -format '%@' info:)
        shot_box=$(convert "$shot" -format '%@' info:)
        python3 - "$ref_box" "$shot_box" >"$work/place" <<'PY' || { echo "nothing lit where expected: $shot_box" >"$work/why"; return 1; }
import re, sys
(rw, rh, rx, ry), (sw, sh, sx, sy) = ([int(v) for v in re.findall(r"\d+", box)] for box in sys.argv[1:3])
scale = sw // rw
if scale < 1 or sw != rw * scale or sh != rh * scale:
    sys.exit(1)
print(scale, sx - rx * scale, sy - ry * scale)
PY
        read -r scale left top <"$work/place"
        ppm_check same "$shot" "$1" "$scale" "$left" "$top" >"$work/why" 2>&1
    }
    "$frame_dump" 12:34:56 1 "$work/ref.ppm"
    if start_compositor kwin flyby-kwin "${kde_env[@]}" -- "$work/kwin_wayland" --virtual --width 1280 --height 1024 \
        --scale 1.5 --socket flyby-kwin; then
        shot_answered() { kwin_shot "$work/kwin.ppm" 2>"$work/why"; }
        poll 30 shot_answered || fail "KWin answers no screenshot: $(tail -n 1 "$work/why"); its log: $(grep -i -E "sycoca|service|screenshot" "$runtime/log" | tail -n 5)"
        XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=flyby-kwin start_flyby FLYBY_DISPLAY=window FLYBY_CLOCK=12:34:56 \
            FLYBY_SCALE=1 FLYBY_FRAME_MS=60000 --
        if poll 30 kwin_shows "$work/ref.ppm"; then
            # 640x400 of KWin's units are 960x600 pixels: the picture at
            # scale 1 of them, centred, not scaled up by the compositor.
            [ "$scale" = 1 ] || fail "KWin at 1.5: the picture at scale $scale, want 1"
        else
            fail "KWin at 1.5: the output differs from the frame: $(cat "$work/why")"
        fi
        kill_flyby
    fi
    stop_compositor
fi

if command -v mutter >/dev/null && command -v dbus-run-session >/dev/null; then
    ran=1
    if start_compositor mutter wayland-0 -- mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024; then
        XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-0 start_flyby FLYBY_DISPLAY=window FLYBY_CLOCK=12:34:56 --
        if poll 30 painted "$flyby_pid"; then
            gl=$(gl_mapped "$flyby_pid")
            [ -z "$gl" ] || fail "mutter: OpenGL libraries mapped: $gl"
            kill -TERM "$flyby_pid"
            wait_exit 10
            [ "$status" = 143 ] || fail "mutter: SIGTERM: status $status, want 143"
        else
            fail "mutter: flyby made no buffer (status: $(running && echo running || echo ended))"
        fi
        kill_flyby
    fi
    stop_compositor
fi

[ "$ran" = 1 ] || skip_test "neither KWin (kwin_wayland, kbuildsycoca5, python3's dbus) nor mutter is installed"
finish
