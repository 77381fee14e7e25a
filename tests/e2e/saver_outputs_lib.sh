# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the tests of flyby-saver --outputs, after window_lib.sh: the
# end of a saver and of its windows' processes. The script sourcing it
# defines check_covered WHAT (every output shows the frame) and
# pointer_moved_until CHECK... (moves the pointer, then runs CHECK).

# all_gone PID...: none of them is there any more (reaped, not a zombie).
all_gone() {
    local pid
    for pid in "$@"; do [ ! -e "/proc/$pid" ] && continue; return 1; done
}

names_some() { [ -n "$("$1")" ]; }  # LISTER: it names a process

# recipe_ends WHO LISTER: the savers LISTER names (started by the idle
# daemon WHO) come, cover the outputs, and end, with their windows'
# processes, once the pointer moves.
recipe_ends() {
    local who=$1 lister=$2 pids=()
    poll 30 names_some "$lister" || { fail "$who started no flyby-saver"; return 1; }
    check_covered "started by $who"
    mapfile -t pids < <(for pid in $("$lister"); do echo "$pid"; pgrep -P "$pid"; done)
    poll 10 pointer_moved_until all_gone "${pids[@]}" || fail "started by $who, the pointer moved: the saver still runs"
}
