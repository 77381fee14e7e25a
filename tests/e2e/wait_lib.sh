# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the end-to-end tests: waiting for a process of the test's own
# with a bound, so that one that does not end (a program that ignores its
# signal, a tool that hangs) fails the test in seconds, saying what was
# waited for, instead of holding it until CTest's timeout. Needs bash 5
# (EPOCHREALTIME).

# wait_bounded PID SECONDS WHAT: the exit status of PID, a child of this
# shell, once it has ended within SECONDS. A PID still running then is
# named on standard error by WHAT, killed, and gives 124 (as timeout(1)).
wait_bounded() {
    local pid=$1 seconds=$2 what=$3 now
    local deadline=$((${EPOCHREALTIME/[.,]/} + seconds * 1000000))
    # Bash reaps its children as they end: kill -0 fails from then on.
    while kill -0 "$pid" 2>/dev/null; do
        now=${EPOCHREALTIME/[.,]/}
        if [ "$now" -ge "$deadline" ]; then
            echo "wait_bounded: $what: still running after $seconds s; killed" >&2
            kill -KILL "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            return 124
        fi
        sleep 0.02
    done
    # Quiet: bash would note a child killed by a signal, which the status
    # says already.
    wait "$pid" 2>/dev/null
}
