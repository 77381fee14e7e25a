#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The window display's costs under a private Xvfb:
#   - CPU time while it animates with no delay for 10 s (goal: < 5% of one core),
#   (launch to the first picture is timed from the X server's events by
#   bench/saver_perf.sh: xdotool's --sync polls every 500 ms and cannot),
#   - resident memory after about 100 and about 1000 frames (goal: equal).
# Usage: bench/window_perf.sh BUILD-DIR   (the build holds flyby)
set -euo pipefail
build=${1:?usage: window_perf.sh BUILD-DIR}
flyby=$build/flyby
work=$(mktemp -d)
xvfb_pid=
pid=
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for ((n = 300 + RANDOM % 500; ; n++)); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
unset WAYLAND_DISPLAY
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
now() { date +%s.%N; }
stop() { kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; }

# CPU while animating at one display refresh a frame.
FLYBY_CLOCK=12:34:56 "$flyby" </dev/null >/dev/null 2>&1 &
pid=$!
timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^flyby$' >/dev/null
sleep 1
t0=$(now); c0=$(cpu_ticks "$pid")
sleep 10
t1=$(now); c1=$(cpu_ticks "$pid")
stop
cpu=$(awk -v c="$((c1 - c0))" -v hz="$ticks" -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", 100 * c / hz / (b - a)}')
echo "CPU while animating (10 s): ${cpu}% of one core"

# Memory: 5 ms frames, so frame 100 comes after about 0.5 s and frame 1000
# after about 5 s.
FLYBY_FRAME_MS=5 FLYBY_CLOCK=12:34:56 "$flyby" </dev/null >/dev/null 2>&1 &
pid=$!
start=$(now)
timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^flyby$' >/dev/null
sleep_until() { sleep "$(awk -v s="$start" -v t="$1" -v n="$(now)" 'BEGIN {d = s + t - n; print (d > 0 ? d : 0)}')"; }
sleep_until 0.5; rss100=$(rss_kb "$pid")
sleep_until 5.0; rss1000=$(rss_kb "$pid")
sleep_until 10.0; rss2000=$(rss_kb "$pid")
stop
echo "resident memory: ${rss100} kB after ~100 frames, ${rss1000} kB after ~1000, ${rss2000} kB after ~2000"
