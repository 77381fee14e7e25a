# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The window shows every frame exactly as the framebuffer holds it, not only
# the first, at scale 1 and at scale 2: a short frame time and screenshots
# over several seconds, each of which must be one of the reference frames,
# in order; and so on X servers of depth 8 (PseudoColor), 16 and 30, whose
# pixels the window converts. Whatever a frame leaves
# behind on the window (a trail of the figure before) is a picture no frame has.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

frame_ms=50
reference_frames=200
"$frame_dump" --every 12:34:56 "$reference_frames" "$work/refs.ppm"

# shots SECONDS: screenshots of the window $w for that long, or until the
# run could have passed the reference frames (frames never come faster than
# their time); those that differ from the one before are named in `kept`.
kept=()
shots() {
    local deadline limit i=0 shot
    deadline=$(($(date +%s%N) + $1 * 1000000000))
    limit=$((started + (reference_frames - 20) * frame_ms * 1000000))
    if [ "$limit" -lt "$deadline" ]; then deadline=$limit; fi
    while [ "$(date +%s%N)" -lt "$deadline" ]; do
        i=$((i + 1))
        shot=$work/shot$i.xwd
        xwd -silent -id "$w" >"$shot" || break
        if [ "${#kept[@]}" -gt 0 ] && cmp -s "$shot" "${kept[-1]}"; then
            rm "$shot"
        else
            kept+=("$shot")
        fi
    done
}

# frames_at SCALE [DEPTH]: the window at that scale, its frames checked
# against the references; at scale 2 each shot must be made of 2x2 blocks
# and is brought down to the references' size first. With DEPTH, on a new
# X server of that depth.
frames_at() {
    local scale=$1 xwd_file ppm seen depth
    local name="scale $scale${2:+, depth $2}"
    if [ -n "${2:-}" ]; then stop_xvfb; xvfb_depth="$2" start_xvfb 1280x1024; fi
    kept=()
    started=$(date +%s%N)
    start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE="$scale" FLYBY_FRAME_MS=$frame_ms --
    w=$(window_of_flyby)
    [ -n "$w" ] || { fail "$name: no window: $(cat "$work/err")"; kill_flyby; return; }
    depth=$(xwininfo -id "$w" | awk '$1 == "Depth:" { print $2 }')
    [ "$depth" = "${2:-24}" ] || fail "$name: the window's depth is $depth"
    shots 3
    running || fail "$name: the run ended while its frames were examined"
    kill_flyby

    shot_files=()
    for xwd_file in "${kept[@]}"; do
        ppm=${xwd_file%.xwd}.ppm
        convert "xwd:$xwd_file" -depth 8 "ppm:$ppm" || fail "cannot convert $xwd_file"
        if [ "$scale" != 1 ]; then
            convert "$ppm" -strip "ppm:$ppm.whole"
            convert "$ppm" -strip -sample "$((100 / scale))%" "ppm:$ppm.small"
            convert "$ppm.small" -strip -sample "$((100 * scale))%" "ppm:$ppm.back"
            cmp -s "$ppm.whole" "$ppm.back" || fail "$name: $xwd_file is not made of ${scale}x$scale blocks"
            mv "$ppm.small" "$ppm"
        fi
        shot_files+=("$ppm")
    done
    if ppm_check frames "$work/refs.ppm" "${shot_files[@]}" >"$work/frames" 2>&1; then
        seen=$(wc -l <"$work/frames")
        [ "$seen" -ge 10 ] || fail "$name: only $seen frames were seen: $(tr '\n' ' ' <"$work/frames")"
    else
        fail "$name: a screenshot is no frame: $(tail -n 1 "$work/frames")"
    fi
    rm -f "$work"/shot*
}

frames_at 1
frames_at 2
for depth in 8 16 30; do frames_at 1 "$depth"; done

finish
