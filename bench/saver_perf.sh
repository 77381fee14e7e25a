#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The window's and flyby-saver's costs beside the xscreensaver hack qix,
# each under a private Xvfb with a window manager (evilwm), so that
# FLYBY_FULLSCREEN=1 is the whole screen:
#   - CPU time a frame at 60 frames a second, at 640x400 (a window made for
#     the hacks, as xscreensaver's preview; flyby's own window at scale 1)
#     and full screen at 1280x1024, 1920x1080 and 3840x2160 (SCREENS)
#     (flyby's window full screen, the hacks on the root window), for
#     flyby's window, flyby-saver and qix: the program's and
#     its X server's CPU time in nanoseconds from the scheduler's counts,
#     over the frames drawn, counted from the X server's DAMAGE reports;
#     and the same over half of each round in which nothing watches the
#     windows (the counter's reports cost the X server too, more for a
#     program of many small requests), its frames at the counted rate.
#     The three run at the same time, each with an X server of its own, so
#     that what else the machine runs (other builds, other guests of the
#     host) falls on all three alike; in ROUNDS rounds, each program on
#     another of the three servers in turn, and within a round each
#     program and its server moved in three equal parts over the cores of
#     all three lanes (a lane can cost twice another, and that moves in
#     minutes). Printed per size: flyby's
#     cost over qix's, and flyby's plus its X server's over qix's plus
#     its X server's, per round, then medians and ranges, and over all
#     rounds, the sums of each program's costs (goals: at most 1.2 and at
#     most 0.9),
#   - the pixels a frame sends (the area of the X server's raw DAMAGE
#     rectangles) over those it changes (the reference frames of
#     frame_dump compared, times the scale's square), for the window and
#     the saver at each size (goal: at most 4),
#   - launch to the first picture on the screen, timed from the X server's
#     events (the map, then the first damage), flyby against an empty SDL
#     window, medians and ranges of LAUNCHES alternating runs (default 9),
#     each program started straight from the watch with the same
#     environment (goal: at most 1.1x),
#   - flyby-saver's resident memory and CPU share over about 100,000 frames
#     (goal: flat).
# Each X server runs on a core of its own and its program on another
# (taskset), named by BENCH_CPUS ("X1,P1,X2,P2,X3,P3"; default the last
# six). qix's -delay is what it sleeps after each frame; it is calibrated
# first, twice over, so that qix draws about 60 frames a second, as flyby
# does.
# Usage: bench/saver_perf.sh BUILD-DIR [SECONDS [ROUNDS]]
#   FLYBY_PROGRAMS=DIR takes flyby and flyby-saver from DIR (another build)
#   PARTS="cpu pixels launch memory" chooses what is measured (default all)
#   LAUNCHES=N the runs of each program that launch is timed over
#   SCREENS="1280x1024 1920x1080 3840x2160" the full-screen sizes
# Needs Xvfb, evilwm, xdotool and qix (Debian's xscreensaver-data-extra).
set -euo pipefail
build=${1:?usage: saver_perf.sh BUILD-DIR [SECONDS [ROUNDS]]}
seconds=${2:-20}
rounds=${3:-6}
programs=${FLYBY_PROGRAMS:-$build}
parts=${PARTS:-cpu pixels launch memory}
screens=${SCREENS:-1280x1024 1920x1080 3840x2160}
launches=${LAUNCHES:-9}
dump=$build/tests/frame_dump
flyby=$programs/flyby
saver=$programs/flyby-saver
empty=$build/bench/window_empty
watch=$build/bench/first_picture
count=$build/bench/frame_count
holder=$build/tests/saver_window
qix=/usr/libexec/xscreensaver/qix
for tool in "$flyby" "$saver" "$empty" "$watch" "$count" "$holder" "$qix" "$dump"; do
    [ -x "$tool" ] || { echo "saver_perf.sh: $tool is missing" >&2; exit 1; }
done
command -v evilwm >/dev/null || { echo "saver_perf.sh: evilwm is missing" >&2; exit 1; }
[ "$(nproc)" -ge 6 ] || [ -n "${BENCH_CPUS:-}" ] || { echo "saver_perf.sh: needs six cores, or BENCH_CPUS" >&2; exit 1; }
IFS=, read -r -a cpu_list <<<"${BENCH_CPUS:-$(seq -s, $(($(nproc) - 6)) $(($(nproc) - 1)))}"
[ "${#cpu_list[@]}" -eq 6 ] || { echo "saver_perf.sh: BENCH_CPUS names six CPUs" >&2; exit 1; }
work=$(mktemp -d)
helpers=()  # X servers, window managers, holders: ended last
running=()  # the programs measured
cleanup() {
    local p
    for p in "${running[@]}" ; do kill -KILL "$p" 2>/dev/null || true; done
    for p in "${helpers[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
unset WAYLAND_DISPLAY

# CPU time in nanoseconds, summed over the process's threads: the
# scheduler's own count (/proc/PID/task/TID/schedstat), not utime+stime,
# whose 10 ms ticks a share of 1% over 30 s holds only 30 of.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f", n}'; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
now() { date +%s.%N; }
share() { awk -v c="$1" -v a="$2" -v b="$3" 'BEGIN {printf "%.3f", 100 * c / 1e9 / (b - a)}'; }

# Three X servers ("lanes") of a screen of SCREEN, each with its window
# manager and a 640x400 window for the hacks to draw into, as
# xscreensaver's preview.
displays=() xvfbs=() wms=() small=() pcpus=()
open_lanes() {
    local lane xcpu screen=$1
    lane_helpers=()
    for lane in 0 1 2; do
        xcpu=${cpu_list[$((2 * lane))]}
        pcpus[lane]=${cpu_list[$((2 * lane + 1))]}
        rm -f "$work/display$lane" "$work/hold$lane" "$work/held$lane"
        taskset -c "$xcpu" Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
            3>"$work/display$lane" >/dev/null 2>&1 &
        xvfbs[lane]=$!
        lane_helpers+=("$!")
        for _ in $(seq 100); do [ -s "$work/display$lane" ] && break; sleep 0.1; done
        displays[lane]=":$(tr -d '[:space:]' <"$work/display$lane")"
        for _ in $(seq 100); do DISPLAY=${displays[lane]} xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
        DISPLAY=${displays[lane]} taskset -c "$xcpu" evilwm -fn fixed >/dev/null 2>&1 &
        wms[lane]=$!
        lane_helpers+=("$!")
        mkfifo "$work/hold$lane"
        DISPLAY=${displays[lane]} "$holder" 640 400 <"$work/hold$lane" >"$work/held$lane" &
        lane_helpers+=("$!")
        exec {hold_fd}>"$work/hold$lane"  # held open until the lanes close
        hold_fds[lane]=$hold_fd
        for _ in $(seq 100); do [ -s "$work/held$lane" ] && break; sleep 0.1; done
        small[lane]=$(head -n 1 "$work/held$lane")
    done
    helpers+=("${lane_helpers[@]}")
}
close_lanes() {
    local p lane
    for lane in 0 1 2; do
        hold_fd=${hold_fds[lane]}
        exec {hold_fd}>&-
    done
    for p in "${lane_helpers[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${lane_helpers[@]}"; do wait "$p" 2>/dev/null || true; done
}
declare -a hold_fds lane_helpers

# start LANE COMMAND...: runs it on LANE's display and CPU; its pid in $started.
start() {
    local lane=$1
    shift
    DISPLAY=${displays[lane]} taskset -c "${pcpus[lane]}" "$@" </dev/null >/dev/null 2>&1 &
    started=$!
    running+=("$started")
}
stop_all() {
    local p
    for p in "${running[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    for p in "${running[@]}"; do wait "$p" 2>/dev/null || true; done
    running=()
}

# The window flyby maps and draws in on LANE (SDL may map one and replace it).
own_window() {
    local lane=$1 pid=$2 id deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(DISPLAY=${displays[lane]} xdotool search --onlyvisible --pid "$pid" --name '^flyby$' 2>/dev/null | tail -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
}

# qix_delay WINDOW-OPTION...: on lane 0, the -delay that gives 60 frames a
# second: a frame takes 1/fps, of which qix sleeps its delay and draws the rest.
qix_delay() {
    local fps target delay=16667
    [ "$1" = -root ] && target=root || target=$2
    for _ in 1 2; do
        start 0 "$qix" "$@" -delay "$delay"
        sleep 1
        fps=$(DISPLAY=${displays[0]} taskset -c "${pcpus[0]}" "$count" "$target" 5 | awk '{print $2}')
        stop_all
        delay=$(awk -v d="$delay" -v f="$fps" 'BEGIN {d = d - (1e6 / f - 1e6 / 60); printf "%d", (d > 1000 ? d : 1000)}')
    done
    echo "$delay"
}

# pin_lane PID LANE: every thread of PID onto LANE's program CPU, or with
# "x" its X server's.
pin_lane() {
    local cpu=${pcpus[$2]}
    [ "${3:-}" = x ] && cpu=${cpu_list[$((2 * $2))]}
    taskset -a -p -c "$cpu" "$1" >/dev/null 2>&1 || true
}

# now_ns P: "CLIENT-NS X-NS", program P's and its X server's CPU time so far
# (P indexes measure's pids and lanes).
now_ns() { echo "$(cpu_ns "${pids[$1]}") $(cpu_ns "${xvfbs[${lanes[$1]}]}")"; }
# added FROM TO SUM: SUM, a "CLIENT-NS X-NS", with TO - FROM added.
added() { echo "$1 $2 $3" | awk '{printf "%.0f %.0f", $5 + $3 - $1, $6 + $4 - $2}'; }

# counted_half, quiet_half: half of a part of measure, the frames counted
# or not, its CPU times added to measure's counted or quiet, its frames
# to frames, its length to counted_s or quiet_s.
counted_half() {
    local p lane t0 t1 counting=()
    local -a at0
    t0=$(now)
    for p in 0 1 2; do
        at0[p]=$(now_ns "$p")
        lane=$(((p + round + part) % 3))
        DISPLAY=${displays[${lanes[p]}]} taskset -c "${pcpus[lane]}" "$count" "${windows[p]}" "$half" \
            >"$work/frames$p" &
        counting+=("$!")
    done
    for p in "${counting[@]}"; do wait "$p"; done
    t1=$(now)
    for p in 0 1 2; do
        counted[p]=$(added "${at0[p]}" "$(now_ns "$p")" "${counted[p]}")
        frames[p]=$((frames[p] + $(awk '{print $1}' "$work/frames$p")))
    done
    counted_s=$(awk -v a="$counted_s" -v b="$t0" -v c="$t1" 'BEGIN {print a + c - b}')
}
quiet_half() {
    local p t0 t1
    local -a at0
    t0=$(now)
    for p in 0 1 2; do at0[p]=$(now_ns "$p"); done
    sleep "$half"
    t1=$(now)
    for p in 0 1 2; do quiet[p]=$(added "${at0[p]}" "$(now_ns "$p")" "${quiet[p]}"); done
    quiet_s=$(awk -v a="$quiet_s" -v b="$t0" -v c="$t1" 'BEGIN {print a + c - b}')
}

# measure SIZE ROUND: flyby's window, qix and flyby-saver at SIZE at the same
# time, each with an X server of its own, for $seconds after two seconds'
# start, in three parts: in each, each program and its X server go on the
# cores of another lane, so that within a round each has had every lane
# for as long. Each part is two halves: in one the frames are counted,
# in the other nothing watches the window. Counting is not free: for each
# frame the X server reports damage to the counter and wakes again for its
# answer, and it adds every drawing request's rectangle to the damage
# region, work that neither program asks for. The unwatched halves' frames
# are at the rate of the round's counted halves.
# A line for each: "SIZE NAME SHARE XSHARE FPS QUIET-SHARE QUIET-XSHARE",
# the shares in per cent of one core, SHARE, XSHARE and FPS over the
# counted halves, the QUIET ones over the unwatched halves.
measure() {
    local size=$1 round=$2 p lane part half
    local -a names=(flyby-window qix flyby-saver) pids lanes windows counted quiet frames
    local frame=(env FLYBY_FRAME_MS=16.667 FLYBY_CLOCK=12:34:56)
    half=$(awk -v s="$seconds" 'BEGIN {print s / 6}')
    for p in 0 1 2; do
        lane=$(((p + round) % 3))
        lanes[p]=$lane
        case "$size ${names[p]}" in
        "640x400 flyby-window") start "$lane" "${frame[@]}" FLYBY_SCALE=1 "$flyby"; windows[p]=own ;;
        "640x400 qix") start "$lane" "$qix" -window-id "${small[lane]}" -delay "$small_delay"; windows[p]=${small[lane]} ;;
        "640x400 flyby-saver") start "$lane" "${frame[@]}" "$saver" --window-id "${small[lane]}"; windows[p]=${small[lane]} ;;
        "$screen flyby-window") start "$lane" "${frame[@]}" FLYBY_FULLSCREEN=1 "$flyby"; windows[p]=own ;;
        "$screen qix") start "$lane" "$qix" -root -delay "$root_delay"; windows[p]=root ;;
        "$screen flyby-saver") start "$lane" "${frame[@]}" "$saver" --root; windows[p]=root ;;
        esac
        pids[p]=$started
        counted[p]="0 0" quiet[p]="0 0" frames[p]=0
    done
    sleep 1
    for p in 0 1 2; do
        [ "${windows[p]}" = own ] && windows[p]=$(own_window "${lanes[p]}" "${pids[p]}")
    done
    sleep 1
    local counted_s=0 quiet_s=0
    for part in 0 1 2; do
        if [ "$part" -gt 0 ]; then
            for p in 0 1 2; do
                lane=$(((p + round + part) % 3))
                pin_lane "${pids[p]}" "$lane"
                pin_lane "${xvfbs[${lanes[p]}]}" "$lane" x
            done
        fi
        # The half just after a move pays for the caches the move left
        # cold: the counted half comes first in every other part.
        if [ $((part % 2)) -eq 0 ]; then
            counted_half
            quiet_half
        else
            quiet_half
            counted_half
        fi
    done
    for p in 0 1 2; do pin_lane "${xvfbs[${lanes[p]}]}" "${lanes[p]}" x; done
    stop_all
    for p in 0 1 2; do
        echo "$size ${names[p]} ${counted[p]} ${quiet[p]} ${frames[p]} $counted_s $quiet_s $half" | awk '{
            printf "%s %s %.3f %.3f %.3f %.3f %.3f\n", $1, $2, 100 * $3 / 1e9 / $8, 100 * $4 / 1e9 / $8,
                   $7 / (3 * $10), 100 * $5 / 1e9 / $9, 100 * $6 / 1e9 / $9 }'
    done
}
if [[ " $parts " == *" cpu "* ]]; then
    first=yes delays=""
    for screen in $screens; do
        open_lanes "$screen"
        [ "$first" = yes ] && small_delay=$(qix_delay -window-id "${small[0]}") && delays="$small_delay at 640x400"
        root_delay=$(qix_delay -root)
        delays="$delays, $root_delay at $screen"
        for round in $(seq "$rounds"); do
            [ "$first" = yes ] && measure 640x400 "$round"
            measure "$screen" "$round"
        done >>"$work/cpu"
        close_lanes
        first=no
    done
    echo "CPU share of one core at 60 frames a second, $rounds rounds of ${seconds} s, the three programs at once" \
        "(X servers and programs on CPUs ${cpu_list[*]}; qix -delay $delays):"
    awk -v sizes_list="640x400 $screens" '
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
        # The costs a frame of flyby over those of qix in the same round,
        # from C (the clients) and S (their X servers): median and range
        # over the rounds, then the sums of the rounds.
        function ratios(C, S,   s, p, r, k, key, q, a, b, fc, fx, qc, qx) {
            for (s = 1; s <= sizes_n; s++) for (p = 1; p <= 3; p += 2) {
                key = sizes[s] " " names[p]; q = sizes[s] " qix"; k = n[key]; a = ""; b = ""
                for (r = 1; r <= k; r++) {
                    a = a " " (C[q, r] > 0 ? C[key, r] / C[q, r] : 0)
                    b = b " " ((C[key, r] + S[key, r]) / (C[q, r] + S[q, r]))
                }
                printf "    %-10s %-13s a frame: client %.2fx qix (%s; goal 1.2), client+X server %.2fx (%s; goal 0.9)\n",
                       sizes[s], names[p], median(a, k), spread(a, k), median(b, k), spread(b, k)
            }
            # On one lane (the cores of an X server and of its program) the same
            # program can cost twice what it costs on another, as the host
            # places the virtual CPUs; each round gives each program every
            # lane for a third of it, and the sums of the rounds weigh
            # every round by its own length.
            for (s = 1; s <= sizes_n; s++) for (p = 1; p <= 3; p += 2) {
                key = sizes[s] " " names[p]; q = sizes[s] " qix"; k = n[key]
                fc = fx = qc = qx = 0
                for (r = 1; r <= k; r++) {
                    fc += C[key, r]; fx += S[key, r]; qc += C[q, r]; qx += S[q, r]
                }
                if (qc > 0)
                    printf "    %-10s %-13s all %d rounds: client %.2fx qix, client+X server %.2fx\n", sizes[s],
                           names[p], k, fc / qc, (fc + fx) / (qc + qx)
            }
        }
        {
            key = $1 " " $2; n[key]++
            own[key] = own[key] " " $3; x[key] = x[key] " " $4; fps[key] = fps[key] " " $5
            qown[key] = qown[key] " " $6; quietx[key] = quietx[key] " " $7
            client[key, n[key]] = $3 / $5; server[key, n[key]] = $4 / $5  # the cost of a frame
            qclient[key, n[key]] = $6 / $5; qserver[key, n[key]] = $7 / $5  # the same, unwatched
        }
        END {
            sizes_n = split(sizes_list, sizes, " ")
            split("flyby-window qix flyby-saver", names, " ")
            for (s = 1; s <= sizes_n; s++) for (p = 1; p <= 3; p++) {
                key = sizes[s] " " names[p]; k = n[key]
                printf "  %-10s %-13s %6.2f%% (%s)  X server %6.2f%% (%s)  %5.1f frames/s;" \
                       "  unwatched %6.2f%% (%s)  X server %6.2f%% (%s)\n", sizes[s], names[p],
                       median(own[key], k), spread(own[key], k), median(x[key], k), spread(x[key], k), median(fps[key], k),
                       median(qown[key], k), spread(qown[key], k), median(quietx[key], k), spread(quietx[key], k)
            }
            print "  with the frames counted (the X server reporting the damage of each frame to the counter):"
            ratios(client, server)
            print "  with nothing watching the windows (the frames as many as in the counted part before):"
            ratios(qclient, qserver)
        }' "$work/cpu"
fi

if [[ " $parts " == *" pixels "* ]]; then
    # The pixels changed a frame at scale 1: the reference frames compared.
    "$dump" --every 12:34:56 600 "$work/refs.ppm"
    changed=$(python3 - "$work/refs.ppm" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
frames, pos = [], 0
while pos < len(data):
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data[pos:])
    w, h = int(m.group(1)), int(m.group(2))
    pos += m.end()
    frames.append(data[pos:pos + w * h * 3])
    pos += w * h * 3
total = sum(sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]) for a, b in zip(frames, frames[1:]))
print(total / (len(frames) - 1))
PY
)
    echo "pixels sent a frame (raw DAMAGE area) over pixels changed ($changed a frame at scale 1, 600 reference frames):"
    for screen in $screens; do
        open_lanes "$screen"
        width=${screen%x*} height=${screen#*x}
        scale=$(( width / 640 < height / 400 ? width / 640 : height / 400 ))
        for what in window saver small; do
            [ "$what" = small ] && [ "$screen" != "${screens%% *}" ] && continue
            case $what in
            window) start 0 env FLYBY_FRAME_MS=16.667 FLYBY_CLOCK=12:34:56 FLYBY_FULLSCREEN=1 "$flyby"; k=$scale ;;
            saver) start 0 env FLYBY_FRAME_MS=16.667 FLYBY_CLOCK=12:34:56 "$saver" --root; k=$scale ;;
            small) start 0 env FLYBY_FRAME_MS=16.667 FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 "$flyby"; k=1 ;;
            esac
            pid=$started
            sleep 1
            target=root
            [ "$what" = saver ] || target=$(own_window 0 "$pid")
            area=$(DISPLAY=${displays[0]} "$count" "$target" 5 area | awk '{print $3}')
            stop_all
            awk -v what="$what" -v s="$screen" -v a="$area" -v c="$changed" -v k="$k" 'BEGIN {
                printf "  %-7s %-10s scale %d: %.0f pixels a frame over %.0f changed: %.2f (goal 4)\n",
                       what, (what == "small" ? "640x400" : s), k, a, c * k * k, a / (c * k * k) }'
        done
        close_lanes
    done
fi

if [[ " $parts " == *" launch "* || " $parts " == *" memory "* ]]; then
    open_lanes 1280x1024
fi

if [[ " $parts " == *" launch "* ]]; then
    # Start-up: launch to the first picture, alternating the programs.
    # "median (lowest-highest)" of a column of numbers.
    summary() { sort -n | awk '{v[NR] = $1} END {printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR]}'; }
    # With no window manager: one reparents the window, and the map the
    # watch waits for is then its frame's.
    kill "${wms[0]}" 2>/dev/null || true
    wait "${wms[0]}" 2>/dev/null || true
    # flyby's settings are in the environment of all three (the empty
    # window ignores them): none is started through another program.
    pinned=(env DISPLAY="${displays[0]}" FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 taskset -c "${pcpus[0]}")
    # Each flyby run is also compared with the empty window's run just
    # before it, which the machine's load of that moment slows alike.
    touch "$work/empty" "$work/flyby" "$work/saver" "$work/pairs"
    # A run of each first, not counted: the first launch on a new server
    # reads and sets up what the later ones find done.
    "${pinned[@]}" "$watch" "$empty" >/dev/null || true
    "${pinned[@]}" "$watch" "$flyby" >/dev/null || true
    for _ in $(seq "$launches"); do
        e=$("${pinned[@]}" "$watch" "$empty") || e=""
        f=$("${pinned[@]}" "$watch" "$flyby") || f=""
        "${pinned[@]}" "$watch" --window-id "$saver" --window-id >>"$work/saver" || true
        [ -n "$e" ] && echo "$e" >>"$work/empty"
        [ -n "$f" ] && echo "$f" >>"$work/flyby"
        [ -n "$e" ] && [ -n "$f" ] && awk -v e="${e#* }" -v f="${f#* }" 'BEGIN {printf "%.3f\n", f / e}' >>"$work/pairs"
    done
    if [ ! -s "$work/empty" ] || [ ! -s "$work/flyby" ]; then
        echo "saver_perf.sh: no launch of the empty window or of flyby gave a picture" >&2
        exit 1
    fi
    for name in empty flyby saver; do
        awk '{print $1}' "$work/$name" | summary >"$work/$name.map"
        awk '{print $2}' "$work/$name" | summary >"$work/$name.picture"
    done
    ratio=$(awk -v a="$(cut -d' ' -f1 "$work/flyby.picture")" -v b="$(cut -d' ' -f1 "$work/empty.picture")" \
        'BEGIN {printf "%.2f", a / b}')
    echo "launch to the first picture in ms, median (range) of runs from the X server's events," \
        "on CPU ${pcpus[0]}, X server on ${cpu_list[0]}:"
    echo "  empty SDL window ($(wc -l <"$work/empty") runs): mapped $(cat "$work/empty.map"), first picture $(cat "$work/empty.picture")"
    echo "  flyby ($(wc -l <"$work/flyby") runs):            mapped $(cat "$work/flyby.map"), first picture $(cat "$work/flyby.picture")" \
        "(${ratio}x; goal: at most 1.1x)"
    echo "  flyby over the empty window run beside it ($(wc -l <"$work/pairs") pairs): $(summary <"$work/pairs")x"
    echo "  flyby-saver in a given window ($(wc -l <"$work/saver") runs): first picture $(cat "$work/saver.picture")"
fi

if [[ " $parts " == *" memory "* ]]; then
    # Memory and CPU over about 100,000 frames of half a millisecond each.
    start 0 env FLYBY_FRAME_MS=0.5 FLYBY_CLOCK=12:34:56 "$saver" --window-id "${small[0]}"
    pid=$started
    sleep 1
    echo "flyby-saver over about 100,000 frames (0.5 ms each, 640x400):"
    t0=$(now); cpu0=$(cpu_ns "$pid")
    for step in 1 2 3 4 5; do
        sleep 10
        t1=$(now); cpu1=$(cpu_ns "$pid")
        echo "  after ~$((step * 20000)) frames: resident $(rss_kb "$pid") kB, CPU $(share $((cpu1 - cpu0)) "$t0" "$t1")% of one core"
        t0=$t1; cpu0=$cpu1
    done
    stop_all
fi
