# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced after window_lib.sh or terminal_lib.sh: a headless Wayland
# compositor of our own (sway on wlroots' headless backend, drawing with
# pixman, no XWayland), and helpers to look at its window tree. sway refuses
# to run as root: as root it runs as nobody, in a runtime folder of that
# user's; the clients (flyby, grim, wtype, swaymsg) connect as they are.
# Needs $work, poll and cleanup from the library sourced before.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
require_tools sway swaymsg grim wtype python3

source "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

sway_pid=
sway_runtime=

stop_sway() {
    if [ -n "$sway_pid" ]; then kill "$sway_pid" 2>/dev/null || true; wait_bounded "$sway_pid" 10 "sway after SIGTERM" || true; fi
    if [ -n "$sway_runtime" ]; then rm -rf "$sway_runtime"; fi
}
trap 'stop_sway; cleanup' EXIT

sway_ready() {
    local socket
    for socket in "$sway_runtime"/wayland-*; do
        case "$socket" in *.lock) continue ;; esac
        [ -S "$socket" ] || continue
        WAYLAND_DISPLAY=${socket##*/}
        for SWAYSOCK in "$sway_runtime"/sway-ipc.*.sock; do
            [ -S "$SWAYSOCK" ] && swaymsg -s "$SWAYSOCK" -t get_version >/dev/null 2>&1 && return 0
        done
    done
    return 1
}

# start_sway WIDTHxHEIGHT [CONFIG LINE...]: one headless output of that
# size (more with WLR_HEADLESS_OUTPUTS set: HEADLESS-2 and on); windows named flyby float (at their own size, centred) and nothing
# has a border, so a window's rectangle in the tree is its picture.
start_sway() {
    local mode=$1 line
    shift
    sway_runtime=$(mktemp -d)
    {
        echo "xwayland disable"
        echo "output HEADLESS-1 mode --custom $mode position 0 0"
        echo "default_border none"
        echo "default_floating_border none"
        echo "for_window [app_id=\"^flyby\$\"] floating enable"
        for line in "$@"; do echo "$line"; done
    } >"$sway_runtime/config"
    local as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody: "$sway_runtime"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    chmod 700 "$sway_runtime"
    # shellcheck disable=SC2154 # $work is the sourcing library's
    env -i PATH="$PATH" XDG_RUNTIME_DIR="$sway_runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="${WLR_HEADLESS_OUTPUTS:-1}" "${as_user[@]}" sway -c "$sway_runtime/config" >"$work/sway.log" 2>&1 &
    sway_pid=$!
    if ! poll 30 sway_ready; then
        echo "cannot start sway: $(tail -n 5 "$work/sway.log")" >&2
        exit 1
    fi
    export XDG_RUNTIME_DIR="$sway_runtime" WAYLAND_DISPLAY SWAYSOCK
    unset DISPLAY
}

# sway_node PID FIELD...: the fields of the window of process PID in sway's
# tree, on one line ("x y width height fullscreen_mode" by default); empty
# while it has none.
sway_node() {
    local pid=$1
    shift
    swaymsg -t get_tree | python3 -c '
import json, sys
pid, fields = int(sys.argv[1]), sys.argv[2:] or ["x", "y", "width", "height", "fullscreen_mode"]
def walk(node):
    if node.get("pid") == pid and node.get("type") in ("con", "floating_con"):
        values = dict(node["rect"], **node)
        print(" ".join(str(values[f]) for f in fields))
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$pid" "$@"
}

# wl_type ARGS...: wtype's keys into the focused window. Each wtype is a new
# virtual keyboard with a keymap of its own, sent to the client just before
# the keys; typed at once, one key in a few never reaches an SDL 2.26
# client, which now and then even crashes in its keymap handling, so wtype
# pauses after the keymap (pacing of the input: no verdict waits on it).
wl_type() { wtype -s 150 "$@"; }
