# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# CPU time of flyby animating in a 160x50 tmux pane for 10 seconds, as a
# share of one core: utime + stime from /proc/PID/stat over wall time.
# FLYBY_BIN=<directory of flyby> bash bench/terminal_cpu.sh [SECONDS]
set -u
: "${FLYBY_BIN:?FLYBY_BIN must name the directory of the flyby binary}"
seconds=${1:-10}
export LC_ALL=C.UTF-8
W=$(mktemp -d)
SOCKET="flyby-bench-$$-$RANDOM"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null; rm -rf "$W"' EXIT

tmux -L "$SOCKET" -f /dev/null new-session -d -x 160 -y 50 -s b \
    "env TERM=tmux-256color FLYBY_DISPLAY=terminal sh -c 'echo \$\$ >$W/pid; exec $FLYBY_BIN/flyby'" \; \
    set -g status off
for _ in $(seq 100); do [ -s "$W/pid" ] && break; sleep 0.1; done
pid=$(cat "$W/pid")
sleep 1  # past start-up

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
start_ticks=$(ticks)
start_time=$(date +%s.%N)
sleep "$seconds"
end_ticks=$(ticks)
end_time=$(date +%s.%N)
kill -TERM "$pid"

awk -v t="$((end_ticks - start_ticks))" -v hz="$hz" -v a="$start_time" -v b="$end_time" \
    'BEGIN { cpu = t / hz; wall = b - a; printf "flyby in a 160x50 tmux pane: %.3f s CPU in %.2f s = %.2f%% of one core\n", cpu, wall, 100 * cpu / wall }'
