# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash source-path=SCRIPTDIR
# The window on the other headless Wayland compositors: under KDE's KWin at
# output scale 1.5 the picture exact in the output's own pixels (KWin's own
# screenshot, at native resolution); under GNOME's mutter a run with no
# OpenGL, EGL or LLVM library loaded at any time that SIGTERM ends with
# 143. Each compositor runs in a session bus and a runtime folder of its
# own; a compositor that is not installed skips its part, and the test when
# neither is.
source "$(dirname "$0")/skip_lib.sh"
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/kwin_lib.sh"

# painted PID: the process has made its Wayland buffers (it paints in them
# as soon as they are made).
painted() { grep -q 'memfd:flyby-wayland' "/proc/$1/maps" 2>/dev/null; }

ran=0

if kwin_usable; then
    ran=1
    # shellcheck disable=SC2119 # no program here needs the fake input
    kwin_prepare
    "$frame_dump" 12:34:56 1 "$work/ref.ppm"
    if start_kwin --width 1280 --height 1024 --scale 1.5; then
        XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$kwin_socket start_flyby FLYBY_DISPLAY=window FLYBY_CLOCK=12:34:56 \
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
        XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-0 start_flyby FLYBY_DISPLAY=window FLYBY_CLOCK=12:34:56 \
            LD_DEBUG=files LD_DEBUG_OUTPUT="$work/mutter-ld" --
        if poll 30 painted "$flyby_pid"; then
            gl=$(gl_mapped "$flyby_pid")
            [ -z "$gl" ] || fail "mutter: OpenGL, EGL or LLVM libraries mapped: $gl"
            gl=$(gl_ever_loaded "$work/mutter-ld".*)
            [ -z "$gl" ] || fail "mutter: OpenGL, EGL or LLVM libraries loaded during the run: $gl"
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
