# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced after window_lib.sh: a headless Wayland compositor (KWin, mutter)
# in a session bus and a runtime folder of its own under $work, one at a
# time. Needs $work, poll, fail and cleanup from window_lib.sh, and
# dbus-run-session.

compositor_pid=   # the compositor itself, inside its dbus-run-session
session_pid=      # the dbus-run-session around it
runtime=          # the compositor's runtime folder, its bus address in runtime/bus
stop_compositor() {
    if [ -n "$compositor_pid" ]; then kill "$compositor_pid" 2>/dev/null || true; fi
    if [ -n "$session_pid" ]; then wait "$session_pid" 2>/dev/null || true; fi
    compositor_pid=""
    session_pid=""
}
trap 'stop_compositor; cleanup' EXIT

# start_compositor NAME SOCKET ENV... -- COMMAND...: COMMAND in a session bus
# of its own, in the runtime folder $work/NAME; true once SOCKET is there.
start_compositor() {
    local name=$1 socket=$2 env_args=()
    shift 2
    while [ "$1" != "--" ]; do env_args+=("$1"); shift; done
    shift
    # shellcheck disable=SC2154 # work is set by window_lib.sh
    runtime=$work/$name
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    rm -f "$runtime/pid" "$runtime/bus"
    # shellcheck disable=SC2016 # expanded by the inner shell
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" "${env_args[@]}" \
        dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0/bus"; echo $$ >"$0/pid"; exec "$@"' \
        "$runtime" "$@" >"$runtime/log" 2>&1 &
    session_pid=$!
    # shellcheck disable=SC2317 # called by poll
    socket_up() { [ -S "$runtime/$socket" ] && [ -s "$runtime/pid" ] && [ -s "$runtime/bus" ]; }
    if ! poll 30 socket_up; then
        fail "$name: no Wayland socket: $(tail -n 5 "$runtime/log")"
        return 1
    fi
    compositor_pid=$(cat "$runtime/pid")
}
