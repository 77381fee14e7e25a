#!/usr/bin/env bash
# The window's and flyby-saver's costs beside the xscreensaver hack qix, in
# one run under a private Xvfb at 1280x1024 with a window manager (evilwm),
# so that FLYBY_FULLSCREEN=1 is the whole screen:
#   - CPU share of one core at 60 frames a second, at 640x400 (a window
#     made for the hacks, as xscreensaver's preview; flyby's own window at
#     scale 1) and full screen (flyby's window full screen, the hacks on
#     the root window), for flyby's window, flyby-saver and qix: the
#     program's utime+stime and the X server's from /proc/PID/stat, in
#     ROUNDS interleaved rounds (each round runs every program once, so
#     load from elsewhere falls on both sides of a ratio alike); the frames
#     drawn are counted from the X server's DAMAGE reports over the same
#     time. Printed per size, as costs of a frame (a share divided by the
#     frames a second, so that a hack a few frames a second off 60 is
#     neither helped nor hurt): flyby's over qix's, and flyby's plus the X
#     server's over qix's plus the X server's, medians and ranges over the
#     rounds (goals: at most 1.5 and at most 1.0),
#   - launch to the first picture on the screen, timed from the X server's
#     events (the map, then the first damage), flyby against an empty SDL
#     window, medians of alternating runs (goal: at most 1.1x),
#   - flyby-saver's resident memory and CPU share over about 100,000 frames
#     (goal: flat).
# The X server runs on one core and the measured program on another
# (taskset), both named by BENCH_CPUS ("X,PROGRAM"; default the last two).
# qix's -delay is what it sleeps after each frame; it is calibrated first,
# twice over, so that qix draws about 60 frames a second, as flyby does.
# Usage: bench/saver_perf.sh BUILD-DIR [SECONDS [ROUNDS]]
#   FLYBY_PROGRAMS=DIR takes flyby and flyby-saver from DIR (another build)
#   PARTS="cpu launch memory" chooses what is measured (default all three)
# Needs Xvfb, evilwm, xdotool and qix (Debian's xscreensaver-data-extra).
set -euo pipefail
build=${1:?usage: saver_perf.sh BUILD-DIR [SECONDS [ROUNDS]]}
seconds=${2:-20}
rounds=${3:-4}
programs=${FLYBY_PROGRAMS:-$build}
parts=${PARTS:-cpu launch memory}
flyby=$programs/flyby
saver=$programs/flyby-saver
empty=$build/bench/window_empty
watch=$build/bench/first_picture
count=$build/bench/frame_count
holder=$build/tests/saver_window
qix=/usr/libexec/xscreensaver/qix
for tool in "$flyby" "$saver" "$empty" "$watch" "$count" "$holder" "$qix"; do
    [ -x "$tool" ] || { echo "saver_perf.sh: $tool is missing" >&2; exit 1; }
done
command -v evilwm >/dev/null || { echo "saver_perf.sh: evilwm is missing" >&2; exit 1; }
last=$(($(nproc) - 1))
cpus=${BENCH_CPUS:-$((last - 1)),$last}
xcpu=${cpus%,*}
pcpu=${cpus#*,}
work=$(mktemp -d)
xvfb_pid=
wm_pid=
pid=
holder_pid=
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
    [ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null || true
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

taskset -c "$xcpu" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset WAYLAND_DISPLAY
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
taskset -c "$xcpu" evilwm -fn fixed >/dev/null 2>&1 &
wm_pid=$!

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
now() { date +%s.%N; }
share() { awk -v c="$1" -v hz="$ticks" -v a="$2" -v b="$3" 'BEGIN {printf "%.3f", 100 * c / hz / (b - a)}'; }
stop() { [ -z "$pid" ] || { kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; }; }
pinned=(taskset -c "$pcpu")  # an array, not a function: $! is then the program itself

# A 640x400 window for the hacks to draw into, as xscreensaver's preview.
mkfifo "$work/hold"
"$holder" 640 400 <"$work/hold" >"$work/held" &
holder_pid=$!
exec 7>"$work/hold"
for _ in $(seq 100); do [ -s "$work/held" ] && break; sleep 0.1; done
small=$(head -n 1 "$work/held")

# The window flyby maps and draws in (SDL may map one and replace it).
own_window() {
    local id deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --pid "$pid" --name '^flyby$' 2>/dev/null | tail -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
}

# cpu NAME WINDOW COMMAND...: runs it for $seconds after two seconds' start,
# prints its share of one core, the X server's and the frames a second
# drawn in WINDOW ("own" for flyby's own window).
cpu() {
    local name=$1 window=$2 t0 t1 c0 c1 x0 x1 frames
    shift 2
    "${pinned[@]}" "$@" </dev/null >/dev/null 2>&1 &
    pid=$!
    sleep 1
    [ "$window" = own ] && window=$(own_window)
    sleep 1
    t0=$(now); c0=$(cpu_ticks "$pid"); x0=$(cpu_ticks "$xvfb_pid")
    frames=$("${pinned[@]}" "$count" "$window" "$seconds" | awk '{print $2}')
    t1=$(now); c1=$(cpu_ticks "$pid"); x1=$(cpu_ticks "$xvfb_pid")
    stop
    printf '%s %s %s %s\n' "$name" "$(share $((c1 - c0)) "$t0" "$t1")" "$(share $((x1 - x0)) "$t0" "$t1")" "$frames"
}

# qix_delay WINDOW-OPTION...: the -delay that gives 60 frames a second: a
# frame takes 1/fps, of which qix sleeps its delay and draws the rest.
qix_delay() {
    local fps target delay=16667 pass
    [ "$1" = -root ] && target=root || target=$2
    for pass in 1 2; do
        "${pinned[@]}" "$qix" "$@" -delay "$delay" </dev/null >/dev/null 2>&1 &
        pid=$!
        sleep 1
        fps=$("${pinned[@]}" "$count" "$target" 5 | awk '{print $2}')
        stop
        delay=$(awk -v d="$delay" -v f="$fps" 'BEGIN {d = d - (1e6 / f - 1e6 / 60); printf "%d", (d > 1000 ? d : 1000)}')
    done
    echo "$delay"
}

if [[ " $parts " == *" cpu "* ]]; then
    small_delay=$(qix_delay -window-id "$small")
    root_delay=$(qix_delay -root)
    frame=(env FLYBY_FRAME_MS=16.667 FLYBY_CLOCK=12:34:56)
    for round in $(seq "$rounds"); do
        cpu "640x400 flyby-window" own "${frame[@]}" FLYBY_SCALE=1 "$flyby"
        cpu "640x400 qix" "$small" "$qix" -window-id "$small" -delay "$small_delay"
        cpu "640x400 flyby-saver" "$small" "${frame[@]}" "$saver" --window-id "$small"
        cpu "1280x1024 flyby-window" own "${frame[@]}" FLYBY_FULLSCREEN=1 "$flyby"
        cpu "1280x1024 qix" root "$qix" -root -delay "$root_delay"
        cpu "1280x1024 flyby-saver" root "${frame[@]}" "$saver" --root
    done >"$work/cpu"
    echo "CPU share of one core at 60 frames a second, $rounds rounds of ${seconds} s (X server on CPU $xcpu," \
        "programs on CPU $pcpu; qix -delay $small_delay at 640x400, $root_delay full screen):"
    awk '
        function median(list, n,   i, j, t, v) {
            split(list, v, " ")
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            return (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2)
        }
        function spread(list, n,   i, v, lo, hi) {
            split(list, v, " "); lo = hi = v[1]
            for (i = 2; i <= n; i++) { if (v[i] < lo) lo = v[i]; if (v[i] > hi) hi = v[i] }
            return sprintf("%.2f-%.2f", lo, hi)
        }
        {
            key = $1 " " $2; n[key]++
            own[key] = own[key] " " $3; x[key] = x[key] " " $4; fps[key] = fps[key] " " $5
            client[key, n[key]] = $3 / $5; server[key, n[key]] = $4 / $5  # the cost of a frame
        }
        END {
            split("640x400 1280x1024", sizes, " ")
            split("flyby-window qix flyby-saver", names, " ")
            for (s = 1; s <= 2; s++) for (p = 1; p <= 3; p++) {
                key = sizes[s] " " names[p]; k = n[key]
                printf "  %-10s %-13s %6.2f%% (%s)  X server %6.2f%% (%s)  %5.1f frames/s\n", sizes[s], names[p],
                       median(own[key], k), spread(own[key], k), median(x[key], k), spread(x[key], k), median(fps[key], k)
            }
            for (s = 1; s <= 2; s++) for (p = 1; p <= 3; p += 2) {
                key = sizes[s] " " names[p]; q = sizes[s] " qix"; k = n[key]; a = ""; b = ""
                for (r = 1; r <= k; r++) {
                    a = a " " (client[q, r] > 0 ? client[key, r] / client[q, r] : 0)
                    b = b " " ((client[key, r] + server[key, r]) / (client[q, r] + server[q, r]))
                }
                printf "  %-10s %-13s a frame: client %.2fx qix (%s; goal 1.5), client+X server %.2fx (%s; goal 1.0)\n",
                       sizes[s], names[p], median(a, k), spread(a, k), median(b, k), spread(b, k)
            }
        }' "$work/cpu"
fi

if [[ " $parts " == *" launch "* ]]; then
    # Start-up: launch to the first picture, alternating the programs.
    median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
    for _ in $(seq 9); do
        "${pinned[@]}" "$watch" "$empty" >>"$work/empty"
        "${pinned[@]}" "$watch" env FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 "$flyby" >>"$work/flyby"
        "${pinned[@]}" "$watch" --window-id "$saver" --window-id >>"$work/saver"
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
fi

if [[ " $parts " == *" memory "* ]]; then
    # Memory and CPU over about 100,000 frames of half a millisecond each.
    FLYBY_FRAME_MS=0.5 FLYBY_CLOCK=12:34:56 "${pinned[@]}" "$saver" --window-id "$small" </dev/null >/dev/null 2>&1 &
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
fi
