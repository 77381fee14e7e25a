# The window shows every frame exactly as the framebuffer holds it, not only
# the first: a short frame time and screenshots over several seconds, each of
# which must be one of the reference frames, in order. Whatever a frame leaves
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

started=$(date +%s%N)
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 FLYBY_FRAME_MS=$frame_ms --
w=$(window_of_flyby)
[ -n "$w" ] || { fail "no window"; finish; }
shots 3
running || fail "the run ended while its frames were examined"
kill_flyby

shot_files=()
for xwd_file in "${kept[@]}"; do
    convert "xwd:$xwd_file" -depth 8 "ppm:${xwd_file%.xwd}.ppm" || fail "cannot convert $xwd_file"
    shot_files+=("${xwd_file%.xwd}.ppm")
done
if ppm_check frames "$work/refs.ppm" "${shot_files[@]}" >"$work/frames" 2>&1; then
    seen=$(wc -l <"$work/frames")
    [ "$seen" -ge 10 ] || fail "only $seen frames were seen: $(tr '\n' ' ' <"$work/frames")"
else
    fail "a screenshot is no frame: $(tail -n 1 "$work/frames")"
fi

finish
