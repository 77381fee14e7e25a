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
    start=$(date +%s%N)
    kill -INT "$flyby_pid"
    wait_exit 10
    took=$(elapsed_ms "$start")
    kill -CONT "$xvfb_pid"
    [ "$status" = 0 ] || fail "$program, X server stopped, SIGINT: status $status, want 0"
    [ "$took" -le 500 ] || fail "$program, X server stopped, SIGINT: ended after $took ms"
    kill_flyby
done

finish
