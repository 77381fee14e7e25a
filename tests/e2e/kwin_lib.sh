# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash source-path=SCRIPTDIR
# Sourced after window_lib.sh: KDE's KWin on its virtual backend, and its
# own screenshots of an output, at native resolution, to compare with a
# frame. Needs kwin_wayland, kbuildsycoca5, dbus-run-session and a python3
# with the dbus module; kwin_usable says whether they are there.
#
# KWin answers a restricted D-Bus interface (its screenshots) or offers a
# restricted Wayland global (its fake input) only to a program that a
# desktop file in its service cache names as allowed it, and reads the
# first desktop file that names the program: the interpreter of the
# screenshot script is a copy of python3 of its own, named by no other
# desktop file (Debian's python3.11.desktop names the installed one).
# kwin_wayland is run from a copy too: Debian gives the installed one a
# file capability, and a process whose bounding set lacks it (a container)
# cannot execute such a file.
source "$(dirname "${BASH_SOURCE[0]}")/compositor_lib.sh"

kwin_python=
kwin_socket=flyby-kwin
kde_env=()

# kwin_usable: KWin and what its screenshots need are installed.
kwin_usable() {
    local candidate
    command -v kwin_wayland >/dev/null && command -v kbuildsycoca5 >/dev/null &&
        command -v dbus-run-session >/dev/null || return 1
    for candidate in /usr/bin/python3 "$(command -v python3)"; do
        if [ -x "$candidate" ] && "$candidate" -c 'import dbus' 2>/dev/null; then
            kwin_python=$(readlink -f "$candidate")
            return 0
        fi
    done
    return 1
}

# kwin_desktop_file NAME EXEC KEY=VALUE: a desktop file that allows EXEC what KEY names.
kwin_desktop_file() {
    printf '[Desktop Entry]\nType=Application\nName=flyby test %s\nExec=%s\nNoDisplay=true\n%s\n' "$1" "$2" "$3" \
        >"$work/kwin-data/applications/flyby-test-$1.desktop"
}

# kwin_prepare [PROGRAM...]: the service cache and copies KWin runs with,
# after kwin_usable; each PROGRAM is allowed KWin's fake input.
kwin_prepare() {
    local program
    cp "$kwin_python" "$work/flyby-screenshot"
    kwin_python=$work/flyby-screenshot
    mkdir -p "$work/kwin-data/applications" "$work/kwin-cache" "$work/kwin-config"
    kwin_desktop_file screenshot "$kwin_python" "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2"
    for program in "$@"; do
        kwin_desktop_file "$(basename "$program")" "$(readlink -f "$program")" \
            "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input"
    done
    kde_env=(XDG_DATA_HOME="$work/kwin-data" XDG_CACHE_HOME="$work/kwin-cache" XDG_CONFIG_HOME="$work/kwin-config"
        QT_QPA_PLATFORM=offscreen)
    env -i PATH="$PATH" HOME="$work" "${kde_env[@]}" kbuildsycoca5 --noincremental >"$work/sycoca.log" 2>&1 ||
        fail "kbuildsycoca5: $(tail -n 3 "$work/sycoca.log")"
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
}

# start_kwin ARGUMENT...: KWin's virtual backend with those arguments, on
# the socket $kwin_socket; true once it answers screenshots.
start_kwin() {
    start_compositor kwin "$kwin_socket" "${kde_env[@]}" -- "$work/kwin_wayland" --virtual --socket "$kwin_socket" "$@" ||
        return 1
    # shellcheck disable=SC2317 # called by poll
    shot_answered() { kwin_shot "$work/kwin.ppm" 2>"$work/why"; }
    poll 30 shot_answered && return 0
    fail "KWin answers no screenshot: $(tail -n 1 "$work/why"); its log: $(grep -i -E "sycoca|service|screenshot" "$runtime/log" | tail -n 5)"
    return 1
}

# kwin_shot OUT.ppm [OUTPUT]: the whole workspace, or the output named, in its own pixels.
kwin_shot() {
    DBUS_SESSION_BUS_ADDRESS=$(cat "$runtime/bus") "$kwin_python" - "$@" <<'PY'
import dbus, os, sys
bus = dbus.SessionBus()
shots = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2")
r, w = os.pipe()
options = {"native-resolution": True}
if len(sys.argv) > 2:
    meta = shots.CaptureScreen(sys.argv[2], options, dbus.types.UnixFd(w))
else:
    meta = shots.CaptureWorkspace(options, dbus.types.UnixFd(w))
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

# kwin_shows REF [OUTPUT]: the workspace, or the output named, shows REF at
# a whole scale, black around it; where is found from the lit pixels of
# both, and left in scale, left and top. Why not, in $work/why.
kwin_shows() {
    local shot=$work/kwin.ppm ref_box shot_box
    kwin_shot "$shot" "${@:2}" 2>"$work/why" || return 1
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
