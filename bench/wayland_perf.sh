#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The Wayland window's costs beside the X11 window's, full screen at
# 1280x1024: flyby under a headless sway (wlroots' pixman renderer) and
# flyby under an Xvfb of the same size, at the same time, frames paced at
# 16 ms in both (both keep up at that pace, so CPU over the same time is
# CPU over the same number of frames):
#   - CPU time a frame of the client, and of the client with its
#     compositor or X server, from the scheduler's counts
#     (/proc/PID/task/TID/schedstat), Wayland over X11 (goals: at most 1.5
#     both),
#   - the client's resident memory at the end, Wayland over X11 (goal: at
#     most 1.5).
# Each server and each client runs on a core of its own (taskset), named by
# BENCH_CPUS ("S1,C1,S2,C2"; default the last four); the two lanes swap
# their cores each round. Printed: each round's ratios, then their medians
# and ranges.
# Usage: bench/wayland_perf.sh BUILD-DIR [SECONDS [ROUNDS]]
# Needs sway, Xvfb and xdotool.
set -euo pipefail
build=${1:?usage: wayland_perf.sh BUILD-DIR [SECONDS [ROUNDS]]}
seconds=${2:-10}
rounds=${3:-3}
flyby=$build/flyby
frame_ms=16
[ -x "$flyby" ] || { echo "wayland_perf.sh: $flyby is missing" >&2; exit 1; }
for tool in sway Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "wayland_perf.sh: $tool is missing" >&2; exit 1; }
done
[ "$(nproc)" -ge 4 ] || [ -n "${BENCH_CPUS:-}" ] || { echo "wayland_perf.sh: needs four cores, or BENCH_CPUS" >&2; exit 1; }
IFS=, read -r -a cpu_list <<<"${BENCH_CPUS:-$(seq -s, $(($(nproc) - 4)) $(($(nproc) - 1)))}"
[ "${#cpu_list[@]}" -eq 4 ] || { echo "wayland_perf.sh: BENCH_CPUS names four CPUs" >&2; exit 1; }
work=$(mktemp -d)
pids=()  # servers and clients, ended at the end of each round
cleanup() {
    local p
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f", n}'; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
wait_for() {  # SECONDS COMMAND...
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# start_sway CPU: a headless sway of one 1280x1024 output on CPU, in a
# runtime folder of its own (as nobody when run as root: sway refuses
# root); sets sway_pid and the variables its clients need.
start_sway() {
    local runtime as_user=()
    runtime=$(mktemp -d -p "$work")
    printf 'xwayland disable\noutput HEADLESS-1 mode --custom 1280x1024\ndefault_border none\n' >"$runtime/config"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody: "$runtime"
        chmod o+x "$work"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    chmod 700 "$runtime"
    env -i PATH="$PATH" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 taskset -c "$1" "${as_user[@]}" sway -c "$runtime/config" >"$runtime/log" 2>&1 &
    sway_pid=$!
    pids+=("$sway_pid")
    # shellcheck disable=SC2317 # called by wait_for
    sway_socket() { compgen -G "$runtime/wayland-[0-9]" >/dev/null; }
    wait_for 30 sway_socket || { echo "wayland_perf.sh: sway did not start" >&2; exit 1; }
    wayland_env=(XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$(basename "$(compgen -G "$runtime/wayland-[0-9]" | head -n 1)")")
}

# start_xvfb CPU: an Xvfb of 1280x1024 on CPU; sets xvfb_pid and x11_env.
start_xvfb() {
    rm -f "$work/display"
    taskset -c "$1" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    wait_for 30 test -s "$work/display" || { echo "wayland_perf.sh: Xvfb did not start" >&2; exit 1; }
    x11_env=(DISPLAY=":$(tr -d '[:space:]' <"$work/display")")
    # shellcheck disable=SC2317 # called by wait_for
    x_up() { env "${x11_env[@]}" xdotool getdisplaygeometry >/dev/null 2>&1; }
    wait_for 30 x_up
}

# run_flyby CPU ENV...: flyby full screen on CPU; its pid in $started.
run_flyby() {
    local cpu=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" FLYBY_DISPLAY=window FLYBY_FULLSCREEN=1 FLYBY_FRAME_MS=$frame_ms \
        FLYBY_CLOCK=12:34:56 taskset -c "$cpu" "$flyby" </dev/null >/dev/null 2>"$work/err.$cpu" &
    started=$!
    pids+=("$started")
}

# A round: both lanes at once for $seconds after two seconds' start; prints
# "ROUND CLIENT-RATIO WITH-SERVER-RATIO RSS-RATIO" and the raw figures.
round() {
    local r=$1 w_s w_c x_s x_c
    if [ $((r % 2)) -eq 1 ]; then
        w_s=${cpu_list[0]} w_c=${cpu_list[1]} x_s=${cpu_list[2]} x_c=${cpu_list[3]}
    else
        w_s=${cpu_list[2]} w_c=${cpu_list[3]} x_s=${cpu_list[0]} x_c=${cpu_list[1]}
    fi
    start_sway "$w_s"
    start_xvfb "$x_s"
    run_flyby "$w_c" "${wayland_env[@]}"
    local wayland=$started
    run_flyby "$x_c" "${x11_env[@]}"
    local x11=$started
    sleep 2
    local a=() b=()
    read -r -a a <<<"$(cpu_ns "$wayland") $(cpu_ns "$sway_pid") $(cpu_ns "$x11") $(cpu_ns "$xvfb_pid")"
    sleep "$seconds"
    read -r -a b <<<"$(cpu_ns "$wayland") $(cpu_ns "$sway_pid") $(cpu_ns "$x11") $(cpu_ns "$xvfb_pid")"
    local rss_w rss_x
    rss_w=$(rss_kb "$wayland")
    rss_x=$(rss_kb "$x11")
    if ! kill -0 "$wayland" || ! kill -0 "$x11"; then
        echo "wayland_perf.sh: a client ended early: $(cat "$work"/err.*)" >&2
        exit 1
    fi
    local p
    for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    pids=()
    awk -v r="$r" -v s="$seconds" -v f="$frame_ms" -v rw="$rss_w" -v rx="$rss_x" \
        -v wc="$((b[0] - a[0]))" -v ws="$((b[1] - a[1]))" -v xc="$((b[2] - a[2]))" -v xs="$((b[3] - a[3]))" 'BEGIN {
        frames = s * 1000 / f
        printf "round %d: client %.3f (wayland %.1f us, x11 %.1f us a frame); with server %.3f " \
               "(sway %.1f us, Xvfb %.1f us); rss %.3f (%d kB, %d kB)\n", r, wc / xc, wc / frames / 1e3,
               xc / frames / 1e3, (wc + ws) / (xc + xs), ws / frames / 1e3, xs / frames / 1e3, rw / rx, rw, rx
    }'
}

for ((r = 1; r <= rounds; r++)); do round "$r"; done | tee "$work/rounds"
median_range() {  # FIELD-NAME: the median and range of the figure after it
    awk -v name="$1" '{for (i = 1; i < NF; i++) if ($i == name) print $(i + 1) + 0}' "$work/rounds" | sort -g |
        awk -v name="$1" '{v[++n] = $1}
            END {m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
                 printf "%s: median %.3f, range %.3f-%.3f (%d rounds)\n", name, m, v[1], v[n], n}'
}
echo "Wayland over X11, full screen 1280x1024:"
median_range client
median_range server
median_range rss
