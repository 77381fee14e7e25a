#!/usr/bin/env bash
# The window's and flyby-saver's costs beside the xscreensaver hack qix, in
# one run under a private Xvfb at 1280x1024:
#   - CPU share of one core over 20 s at 60 frames a second, at 640x400 and
#     full screen, for flyby's window, flyby-saver and qix (-delay 16667):
#     the program's own time and the X server's (goal: flyby at most 1.5x qix),
#   - launch to the first picture on the screen, timed from the X server's
#     events (the map, then the first damage), flyby against an empty SDL
#     window, medians of alternating runs (goal: at most 1.1x),
#   - flyby-saver's resident memory and CPU share over about 100,000 frames
#     (goal: flat).
# Usage: bench/saver_perf.sh BUILD-DIR [SECONDS]   (qix: Debian's xscreensaver-data-extra)
set -euo pipefail
build=${1:?usage: saver_perf.sh BUILD-DIR [SECONDS]}
seconds=${2:-20}
flyby=$build/flyby
saver=$build/flyby-saver
empty=$build/bench/window_empty
watch=$build/bench/first_picture
holder=$build/tests/saver_window
qix=/usr/libexec/xscreensaver/qix
for tool in "$flyby" "$saver" "$empty" "$watch" "$holder" "$qix"; do
    [ -x "$tool" ] || { echo "saver_perf.sh: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=
pid=
holder_pid=
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
    [ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset WAYLAND_DISPLAY
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
now() { date +%s.%N; }
share() { awk -v c="$1" -v hz="$ticks" -v a="$2" -v b="$3" 'BEGIN {printf "%.2f", 100 * c / hz / (b - a)}'; }
stop() { [ -z "$pid" ] || { kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; }; }

# A 640x400 window for the hacks to draw into, as xscreensaver's preview.
mkfifo "$work/hold"
"$holder" 640 400 <"$work/hold" >"$work/held" &
holder_pid=$!
exec 7>"$work/hold"
for _ in $(seq 100); do [ -s "$work/held" ] && break; sleep 0.1; done
small=$(head -n 1 "$work/held")

# cpu NAME COMMAND...: runs it for $seconds after a second's start, prints
# its share of one core and the X server's.
cpu() {
    local name=$1 t0 t1 c0 c1 x0 x1
    shift
    "$@" </dev/null >/dev/null 2>&1 &
    pid=$!
    sleep 2
    t0=$(now); c0=$(cpu_ticks "$pid"); x0=$(cpu_ticks "$xvfb_pid")
    sleep "$seconds"
    t1=$(now); c1=$(cpu_ticks "$pid"); x1=$(cpu_ticks "$xvfb_pid")
    stop
    printf '%s %s %s\n' "$name" "$(share $((c1 - c0)) "$t0" "$t1")" "$(share $((x1 - x0)) "$t0" "$t1")"
}

frame=(env FLYBY_FRAME_MS=16.667 FLYBY_CLOCK=12:34:56)
{
    cpu "640x400 flyby-window" "${frame[@]}" FLYBY_SCALE=1 "$flyby"
    cpu "640x400 flyby-saver" "${frame[@]}" "$saver" --window-id "$small"
    cpu "640x400 qix" "$qix" -window-id "$small" -delay 16667
    cpu "1280x1024 flyby-window" "${frame[@]}" FLYBY_FULLSCREEN=1 "$flyby"
    cpu "1280x1024 flyby-saver" "${frame[@]}" "$saver" --root
    cpu "1280x1024 qix" "$qix" -root -delay 16667
} >"$work/cpu"
echo "CPU share of one core over ${seconds} s at 60 frames a second (program, X server):"
awk '{printf "  %-10s %-13s %6.2f%%  X server %6.2f%%\n", $1, $2, $3, $4; v[$1 " " $2] = $3}
     END {
       for (size in sizes) {}
       split("640x400 1280x1024", s, " ")
       for (i = 1; i <= 2; i++) {
         q = v[s[i] " qix"]
         printf "  %-10s flyby window %.2fx qix, flyby-saver %.2fx qix (goal: at most 1.5x)\n", s[i],
                (q > 0 ? v[s[i] " flyby-window"] / q : 0), (q > 0 ? v[s[i] " flyby-saver"] / q : 0)
       }
     }' "$work/cpu"

# Start-up: launch to the first picture, alternating the programs.
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for _ in $(seq 9); do
    "$watch" "$empty" >>"$work/empty"
    "$watch" env FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 "$flyby" >>"$work/flyby"
    "$watch" --window-id "$saver" --window-id >>"$work/saver"
done
for name in empty flyby saver; do
    awk '{print $1}' "$work/$name" | median >"$work/$name.map"
    awk '{print $2}' "$work/$name" | median >"$work/$name.picture"
done
echo "launch to the first picture (median of 9, from the X server's events):"
echo "  empty SDL window: mapped $(cat "$work/empty.map") ms, first picture $(cat "$work/empty.picture") ms"
echo "  flyby:            mapped $(cat "$work/flyby.map") ms, first picture $(cat "$work/flyby.picture") ms" \
    "($(awk -v a="$(cat "$work/flyby.picture")" -v b="$(cat "$work/empty.picture")" 'BEGIN {printf "%.2f", a / b}')x; goal: at most 1.1x)"
echo "  flyby-saver in a given window: first picture $(cat "$work/saver.picture") ms"

# Memory and CPU over about 100,000 frames of half a millisecond each.
FLYBY_FRAME_MS=0.5 FLYBY_CLOCK=12:34:56 "$saver" --window-id "$small" </dev/null >/dev/null 2>&1 &
pid=$!
sleep 1
echo "flyby-saver over about 100,000 frames (0.5 ms each, 640x400):"
t0=$(now); c0=$(cpu_ticks "$pid")
for step in 1 2 3 4 5; do
    sleep 10
    t1=$(now); c1=$(cpu_ticks "$pid")
    echo "  after ~$((step * 20000)) frames: resident $(rss_kb "$pid") kB, CPU $(share $((c1 - c0)) "$t0" "$t1")% of one core"
    t0=$t1; c0=$c1
done
stop
