# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# flyby-saver's choice of window, each pair of places given together:
# --window-id over XSCREENSAVER_WINDOW over --root over a window of its own.
# The one chosen shows the recorder's frame; the other stays as it was.
source "$(dirname "$0")/window_lib.sh"
start_xvfb
saver="$FLYBY_BIN/flyby-saver"
"$frame_dump" 12:34:56 1 "$work/ref.ppm"

# Two grey 640x400 windows apart, as xscreensaver would make them: by id
# (A, at 0,0) and by XSCREENSAVER_WINDOW (B, at 640,420). The root's pixel
# at 100,900 is under neither; nothing draws the root again once drawn in,
# so the case that chooses it comes last.
helpers=()
# make_window NAME FD: the helper's commands go to FD.
make_window() {
    mkfifo "$work/to.$1"
    "$WINDOW_TEST_BIN/saver_window" 640 400 <"$work/to.$1" >"$work/from.$1" &
    helpers+=($!)
    eval "exec $2>\"\$work/to.\$1\""
    poll 30 test -s "$work/from.$1" || { echo "saver_window made no window" >&2; exit 1; }
    read -r "$1" <"$work/from.$1"
}
trap 'kill_flyby; kill "${helpers[@]}" 2>/dev/null; cleanup' EXIT
make_window A 7
make_window B 8
xdotool windowmove "$B" 640 420
# The windows grey again: resized, the server fills them in anew.
grey_again() {
    printf 'size 641 401\nsize 640 400\n' >&7
    printf 'size 641 401\nsize 640 400\n' >&8
    { poll 10 untouched "$A" && poll 10 untouched "$B"; } || fail "the windows are not grey again"
}

shot() {
    if [ "$1" = root ]; then xwd -silent -root; else xwd -silent -id "$1"; fi | convert xwd:- -depth 8 "ppm:$work/$2.ppm"
}
shows_frame() { shot "$1" chosen && ppm_check same "$work/chosen.ppm" "$work/ref.ppm" 1 0 0 >/dev/null; }
root_drawn() { shot root root && ! ppm_check pixel "$work/root.ppm" 100 900 ffffff; }
untouched() {
    case $1 in
    root) shot root root && ppm_check pixel "$work/root.ppm" 100 900 ffffff ;;
    own) [ -z "$(xdotool search --all --onlyvisible --pid "$flyby_pid" --name '^flyby-saver$' 2>/dev/null)" ] ;;
    *) shot "$1" other && ppm_check uniform "$work/other.ppm" ;;
    esac
}

# case NAME CHOSEN OTHER... -- [VAR=value...] -- OPTION...
case_of() {
    local name=$1 chosen=$2 others=() env_args=()
    shift 2
    while [ "$1" != "--" ]; do others+=("$1"); shift; done
    shift
    while [ "$1" != "--" ]; do env_args+=("$1"); shift; done
    shift
    env FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 "${env_args[@]}" "$saver" "$@" </dev/null >"$work/out" 2>"$work/err" &
    flyby_pid=$!
    if [ "$chosen" = root ]; then
        poll 30 root_drawn || fail "$name: the root window is not drawn in"
    else
        poll 30 shows_frame "$chosen" || fail "$name: the chosen window does not show the frame"
    fi
    local other
    for other in "${others[@]}"; do
        untouched "$other" || fail "$name: drawn in $other too"
    done
    kill_flyby
    grey_again
}

case_of "--window-id over XSCREENSAVER_WINDOW" "$A" "$B" own -- XSCREENSAVER_WINDOW="$B" -- --window-id "$A"
case_of "--window-id over --root" "$A" root own -- -- --window-id "$A" --root
case_of "XSCREENSAVER_WINDOW over --root" "$B" root own -- XSCREENSAVER_WINDOW="$B" -- --root
case_of "all three" "$A" "$B" root own -- XSCREENSAVER_WINDOW="$B" -- --window-id "$A" --root
case_of "--root over its own window" root "$A" "$B" own -- -- --root

finish
