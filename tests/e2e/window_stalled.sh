# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The X server stopped (SIGSTOP) while flyby and flyby-saver draw: SIGINT,
# which is Ctrl+C, ends either within half a second with 0, as it would
# with the server answering.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

elapsed_ms() { echo $((($(date +%s%N) - $1) / 1000000)); }
writes() { awk '$1 == "syscw:" { print $2 }' "/proc/$flyby_pid/io" 2>/dev/null; }
# The program makes no more system-call writes for 300 ms: it waits on the
# stopped server (drawing, it writes to it every frame).
held_by_server() {
    local before after
    before=$(writes)
    for _ in 1 2 3; do
        sleep 0.1
        after=$(writes)
        [ -n "$after" ] && [ "$after" = "$before" ] || return 1
    done
}

for program in flyby flyby-saver; do
    FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 "$FLYBY_BIN/$program" </dev/null >/dev/null 2>"$work/err" &
    flyby_pid=$!
    if ! timeout 30 xdotool search --sync --all --onlyvisible --pid "$flyby_pid" --name "^$program\$" >/dev/null; then
        fail "$program: no window"
        kill_flyby
        continue
    fi
    kill -STOP "$xvfb_pid"
    poll 20 held_by_server || fail "$program: still writing with the X server stopped"
    # Waited for at once (wait_exit looks only every 100 ms), at most 10 s.
    ( sleep 10; kill -KILL "$flyby_pid" ) >/dev/null 2>&1 &
    killer=$!
    start=$(date +%s%N)
    kill -INT "$flyby_pid"
    status=0
    wait "$flyby_pid" || status=$?
    took=$(elapsed_ms "$start")
    kill "$killer" 2>/dev/null || true
    wait "$killer" 2>/dev/null || true
    flyby_pid=
    echo "$program, X server stopped, SIGINT: status $status after $took ms"
    kill -CONT "$xvfb_pid"
    [ "$status" = 0 ] || fail "$program, X server stopped, SIGINT: status $status, want 0 (137: still running after 10 s)"
    [ "$took" -le 500 ] || fail "$program, X server stopped, SIGINT: ended after $took ms"
done

finish
