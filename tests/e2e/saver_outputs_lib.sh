# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the tests of flyby-saver --outputs, after window_lib.sh: the
# end of a saver and of its windows' processes, and the helper that gives
# a headless compositor an input device. The script sourcing it
# defines check_covered WHAT (every output shows the frame) and
# pointer_moved_until CHECK... (moves the pointer, then runs CHECK).

# all_gone PID...: none of them is there any more (reaped, not a zombie).
all_gone() {
    local pid
    for pid in "$@"; do [ ! -e "/proc/$pid" ] && continue; return 1; done
}

names_some() { [ -n "$("$1")" ]; }  # LISTER: it names a process

# recipe_ends WHO LISTER [END]: the savers LISTER names (started by the
# idle daemon WHO) come, cover the outputs, and end, with their windows'
# processes, once the pointer moves (or END CHECK..., polled, does its
# input, then runs CHECK).
recipe_ends() {
    local who=$1 lister=$2 end=${3:-pointer_moved_until} pids=()
    poll 30 names_some "$lister" || { fail "$who started no flyby-saver"; return 1; }
    check_covered "started by $who"
    mapfile -t pids < <(for pid in $("$lister"); do echo "$pid"; pgrep -P "$pid"; done)
    poll 10 "$end" all_gone "${pids[@]}" || fail "started by $who, $end: the saver still runs"
}

# start_input NAME PROGRAM: PROGRAM (a helper that makes an input device and
# prints "ready") reading a FIFO that this shell holds open on $input_fd,
# kept until stop_input, which ends the helper itself: the processes
# started since hold the FIFO open too.
input_pid=
input_fd=
# shellcheck disable=SC2154 # work is set by window_lib.sh
start_input() {
    rm -f "$work/$1.in"
    mkfifo "$work/$1.in"
    "$2" <"$work/$1.in" >"$work/$1.out" 2>&1 &
    input_pid=$!
    exec {input_fd}>"$work/$1.in"
    poll 10 grep -qx ready "$work/$1.out" || { fail "no $1: $(cat "$work/$1.out")"; finish; }
}
stop_input() {
    if [ -n "$input_fd" ]; then exec {input_fd}>&-; fi
    if [ -n "$input_pid" ]; then kill "$input_pid" 2>/dev/null || true; wait "$input_pid" 2>/dev/null || true; fi
    input_pid=
    input_fd=
}
