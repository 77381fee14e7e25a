# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The Wayland window's shared-memory buffers under headless sway: every
# frame shown exactly, not only the first, at output scale 1 and 2 (a
# buffer painted while the compositor still read it, or handed out without
# what the other buffer got since, shows a picture no frame has); no OpenGL,
# EGL or LLVM library ever in the process; and the compositor killed ends
# flyby with 69 and the message a lost X server gives.
source "$(dirname "$0")/skip_lib.sh"
require_tools sway grim swaymsg python3 convert
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/sway_lib.sh"

frame_ms=50
reference_frames=200
"$frame_dump" --every 12:34:56 "$reference_frames" "$work/refs.ppm"

start_sway 1600x1200

window_up() { rect=$(sway_node "$flyby_pid") && [ -n "$rect" ]; }
# shown_lit: the window has a lit pixel (flyby has drawn in it).
shown_lit() {
    window_up || return 1
    read -r x y width height _ <<<"$rect"
    grim -t ppm -g "$x,$y ${width}x$height" "$work/lit.ppm" && ppm_check lit "$work/lit.ppm"
}

# frames_at OUTPUT_SCALE: the window of 640x400 (sway's units) at that
# output scale holds the picture at that scale of its own pixels; shots of
# it for 3 s, each brought down to the picture's size, must all be
# reference frames, in order.
frames_at() {
    local scale=$1 deadline limit i=0 shot kept=() started
    swaymsg -- output HEADLESS-1 scale "$scale" >/dev/null
    started=$(date +%s%N)
    start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 FLYBY_FRAME_MS=$frame_ms --
    if ! poll 30 shown_lit; then fail "output scale $scale: no window drawn in"; kill_flyby; return; fi
    read -r x y width height _ <<<"$rect"
    deadline=$(($(date +%s%N) + 3000000000))
    limit=$((started + (reference_frames - 20) * frame_ms * 1000000))
    if [ "$limit" -lt "$deadline" ]; then deadline=$limit; fi
    while [ "$(date +%s%N)" -lt "$deadline" ]; do
        i=$((i + 1))
        shot=$work/shot$i.ppm
        grim -t ppm -g "$x,$y ${width}x$height" "$shot" || break
        if [ "${#kept[@]}" -gt 0 ] && cmp -s "$shot" "${kept[-1]}"; then rm "$shot"; else kept+=("$shot"); fi
    done
    running || fail "output scale $scale: the run ended while its frames were examined"
    kill_flyby
    local small=() ppm
    for ppm in "${kept[@]}"; do
        if [ "$scale" != 1 ]; then
            convert "$ppm" -strip -sample "$((100 / scale))%" "ppm:$ppm.small"
            convert "$ppm.small" -strip -sample "$((100 * scale))%" "ppm:$ppm.back"
            convert "$ppm" -strip "ppm:$ppm.whole"
            cmp -s "$ppm.whole" "$ppm.back" || fail "output scale $scale: $ppm is not made of ${scale}x$scale blocks"
            ppm=$ppm.small
        fi
        small+=("$ppm")
    done
    if ppm_check frames "$work/refs.ppm" "${small[@]}" >"$work/frames" 2>&1; then
        local seen
        seen=$(wc -l <"$work/frames")
        [ "$seen" -ge 10 ] || fail "output scale $scale: only $seen frames were seen"
    else
        fail "output scale $scale: a screenshot is no frame: $(tail -n 1 "$work/frames")"
    fi
    rm -f "$work"/shot*
}
frames_at 1
frames_at 2
swaymsg -- output HEADLESS-1 scale 1 >/dev/null

# Installed, flyby finds the stand-in that spares it EGL in its install's
# private folder, none beside it: the program and the stand-in copied
# where tests/packaging/installed_files.txt says the install puts them
# (the install tests hold the install to that list), under a prefix of the
# test's own. The stand-in must be the one loaded, from there.
installed_files=$(dirname "$0")/../packaging/installed_files.txt
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$FLYBY_BIN/CMakeCache.txt")
stand_in=$(sed -n "s|^@LIBDIR@/\(.*/flyby-vulkan-stand-in[.]so\)$|${libdir:-lib}/\1|p" "$installed_files")
prefix=$work/prefix
mkdir -p "$prefix/bin" "$prefix/$(dirname "$stand_in")"
cp "$flyby" "$prefix/bin/flyby"
cp "$FLYBY_BIN/flyby-vulkan-stand-in.so" "$prefix/$stand_in"
built_flyby=$flyby
flyby=$prefix/bin/flyby
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 LD_DEBUG=files LD_DEBUG_OUTPUT="$work/installed-ld" --
if poll 30 shown_lit; then
    gl=$(gl_ever_loaded "$work/installed-ld".*)
    [ -z "$gl" ] || fail "installed: OpenGL, EGL or LLVM libraries loaded during the run: $gl"
    grep -qF "file=$prefix/$stand_in " "$work/installed-ld".* || fail "installed: the stand-in was not loaded from $stand_in"
else
    fail "installed: no window drawn in"
fi
kill_flyby
flyby=$built_flyby

# No OpenGL: SDL 2.26 loads EGL (and through Mesa, LLVM, for good) for a
# Wayland window unless the window is spared it; the window's way to the
# screen needs none of it. Neither mapped now nor loaded at any time of the
# run (ld.so's own log of what it loaded).
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" --
if poll 30 shown_lit; then
    gl=$(gl_mapped "$flyby_pid")
    [ -z "$gl" ] || fail "OpenGL, EGL or LLVM libraries mapped: $gl"
    gl=$(gl_ever_loaded "$work/ld".*)
    [ -z "$gl" ] || fail "OpenGL, EGL or LLVM libraries loaded during the run: $gl"
    # The compositor killed: the end a lost X server gives.
    kill -KILL "$sway_pid"
    wait "$sway_pid" 2>/dev/null || true
    sway_pid=
    wait_exit 10
    [ "$status" = 69 ] || fail "the compositor killed: status $status, want 69"
    if [ "$(wc -l <"$work/err")" != 1 ] || ! grep -q '^flyby: the display went away' "$work/err"; then
        fail "the compositor killed: not the one line of a display that went away: $(head -c 600 "$work/err")"
    fi
else
    fail "no window drawn in"
fi
kill_flyby

finish
